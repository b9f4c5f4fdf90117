// Renders an SVG of tools/artwork to a JPEG of the resources (for artwork that ships as a
// photograph-like JPEG): skyvela_render_artwork IN.svg OUT.jpg
#include <cstdio>
#include <fstream>

#include "platform/graphics/Image.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: skyvela_render_artwork IN.svg OUT.jpg\n");
        return 2;
    }
    auto image = platform::Image::fromFile(argv[1]);
    if (!image) {
        std::fprintf(stderr, "skyvela_render_artwork: cannot read %s\n", argv[1]);
        return 1;
    }
    const auto bytes = image->rasterized(1)->jpegData(0.85);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
