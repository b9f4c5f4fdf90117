// A thumbnail of a 24-megapixel JPEG (6000 × 4000) at 400 pixels, as the sheet gallery makes one
// per photo. Targets: at most 150 ms, and the decoded bitmap under an eighth of a full decode
// (reported as the counter decoded_fraction).
#include <benchmark/benchmark.h>

#include <jpeglib.h>

#include <cstdlib>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/graphics/ImageThumbnail.h"

namespace {

std::vector<std::uint8_t> makeJpeg(int w, int h) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 85, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
    while (c.next_scanline < c.image_height) {
        const int y = static_cast<int>(c.next_scanline);
        for (int x = 0; x < w; ++x) {
            row[x * 3] = static_cast<unsigned char>((x * 255) / w);
            row[x * 3 + 1] = static_cast<unsigned char>((y * 255) / h);
            row[x * 3 + 2] = static_cast<unsigned char>(((x ^ y) & 0x3f) * 3);
        }
        unsigned char* rp = row.data();
        jpeg_write_scanlines(&c, &rp, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<std::uint8_t> data(out, out + size);
    std::free(out);
    return data;
}

void BM_Thumbnail24MP(benchmark::State& state) {
    static const std::vector<std::uint8_t> jpeg = makeJpeg(6000, 4000);
    for (auto _ : state) {
        auto thumb = platform::ImageThumbnail::thumbnail(jpeg, 400);
        benchmark::DoNotOptimize(thumb);
    }
    const int d = platform::ImageThumbnail::jpegScaleDenominator({6000, 4000}, 400);
    state.counters["decoded_fraction"] = 1.0 / (d * d);
}
BENCHMARK(BM_Thumbnail24MP)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
