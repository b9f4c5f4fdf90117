// A photo, a web picture or a map tile comes from anywhere: its header is read first, and the
// picture either is refused or decodes within its pixel budget, never to a surface larger than
// cairo makes.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageThumbnail.h"

using skyvela::fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    constexpr std::int64_t kBudget = 512 * 512;  // a tile: keeps each run short
    const auto header = platform::ImageThumbnail::pixelSizeFromHeader(bytes);
    if (auto image = platform::ImageThumbnail::imageFromData(bytes, 1, kBudget)) {
        if (!image->isVector()) {
            if (!header) fail("a bitmap decoded without a header that reads");
            if (static_cast<std::int64_t>(image->pixelWidth()) * image->pixelHeight() > kBudget)
                fail("a picture decoded beyond its pixel budget");
        }
    }
    if (header && header->width * header->height <= kBudget) {
        if (auto thumb = platform::ImageThumbnail::thumbnail(bytes, 64))
            if (thumb->pixelWidth() > 64 || thumb->pixelHeight() > 64) fail("a thumbnail is larger than asked");
    }
    return 0;
}
