// A KML or KMZ file opened with the application comes from anywhere: it is read within the
// archive's budget into placemarks whose texts are UTF-8 and photos that are real pictures, or
// ends in an error that says why.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/FuzzInput.h"
#include "platform/foundation/Utf8.h"
#include "platform/graphics/ImageThumbnail.h"
#include "shell/OpenedFileImporter.h"

using namespace skyvela;
using skyvela::fuzz::fail;

namespace {
const std::string& scratchFile() {
    static const std::string path = [] {
        char dir[] = "/tmp/skyvela-fuzz-opened-XXXXXX";
        if (!mkdtemp(dir)) fail("cannot make a scratch folder");
        return std::string(dir) + "/opened.kmz";
    }();
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(scratchFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto contents = OpenedFileImporter::readFile(scratchFile());
    if (contents.error) {
        if (contents.error->localizedDescription.empty()) fail("an error gives no reason");
        return 0;
    }
    for (const auto& p : contents.placemarks) {
        if (p.name && !platform::isValidUtf8(*p.name)) fail("a name is not UTF-8");
        if (p.description && !platform::isValidUtf8(*p.description)) fail("a description is not UTF-8");
        for (const auto& e : p.extendedData)
            if (!platform::isValidUtf8(e.name) || (e.value && !platform::isValidUtf8(*e.value))) fail("a value is not UTF-8");
    }
    std::uint64_t total = 0;
    for (const auto& [name, bytes] : contents.photos) {
        if (!bytes || !platform::ImageThumbnail::pixelSizeFromHeader(*bytes)) fail("a kept photo is no picture");
        if (bytes->size() > OpenedFileImporter::kMaxPhotoBytes) fail("a kept photo is over the photo budget");
        total += bytes->size();
    }
    if (total > OpenedFileImporter::kMaxArchiveBytes) fail("the photos are over the archive budget");
    return 0;
}
