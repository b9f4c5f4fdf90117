// Pictures from outside within their pixel budget: the header is read first, a picture too large
// is refused or (a JPEG) decoded scaled, and no surface cairo refused is ever written into.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <jpeglib.h>

#include "platform/graphics/Image.h"
#include "platform/graphics/ImageThumbnail.h"
#include "tests/support/PipeInPlace.h"

using platform::Image;
using platform::ImageThumbnail;

namespace {

// A baseline colour JPEG of w × h pixels (a few KB however wide: every block is the same grey).
std::vector<std::uint8_t> flatJpeg(unsigned w, unsigned h) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 75, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(w) * 3, 128);
    while (c.next_scanline < c.image_height) {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&c, &line, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return out;
}

void be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    be32(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    be32(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// A valid 1-bit grey PNG of w × h pixels, all black: a few kilobytes that unpack to w × h.
std::vector<std::uint8_t> pngBomb(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    be32(ihdr, w);
    be32(ihdr, h);
    ihdr.insert(ihdr.end(), {1, 0, 0, 0, 0});  // 1-bit grey
    chunk(out, "IHDR", ihdr);
    z_stream z{};
    deflateInit(&z, 6);
    std::vector<std::uint8_t> row((w + 7) / 8 + 1, 0), packed;
    std::vector<std::uint8_t> buffer(1 << 16);
    for (std::uint32_t y = 0; y < h; ++y) {
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(row.size());
        const int flush = y + 1 == h ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            deflate(&z, flush);
            packed.insert(packed.end(), buffer.data(), buffer.data() + (buffer.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}

}  // namespace

TEST(PictureBudget, HostilePicturesEndInARefusalOrAScaledPicture) {
    // 40,000 pixels wide: beyond what cairo makes a surface for, so it is decoded at 1/2.
    const auto wide = flatJpeg(40000, 2);
    ASSERT_FALSE(wide.empty());
    ASSERT_EQ(ImageThumbnail::pixelSizeFromHeader(wide), platform::Size(40000, 2));
    for (const auto& image : {Image::fromData(wide), ImageThumbnail::uprightImage(wide), ImageThumbnail::thumbnail(wide, 40000)}) {
        ASSERT_TRUE(image);
        EXPECT_LE(image->pixelWidth(), ImageThumbnail::kMaxSurfaceSide);
        EXPECT_GE(image->pixelWidth(), 10000);
    }
    EXPECT_TRUE(ImageThumbnail::thumbnail(wide, 256));

    // 20,000 × 20,000 (400 megapixels) from a few hundred kilobytes: refused from its header.
    const auto bomb = pngBomb(20000, 20000);
    EXPECT_LT(bomb.size(), 2u << 20);
    EXPECT_FALSE(Image::fromData(bomb));
    EXPECT_FALSE(ImageThumbnail::uprightImage(bomb));
    EXPECT_FALSE(ImageThumbnail::thumbnail(bomb, 256));
    // A tile is held to the tile size.
    const auto tile = pngBomb(256, 256), large = pngBomb(1024, 1024);
    EXPECT_TRUE(ImageThumbnail::imageFromData(tile, 1, 512 * 512));
    EXPECT_FALSE(ImageThumbnail::imageFromData(large, 1, 512 * 512));
    EXPECT_TRUE(Image::fromData(large)) << "within the photo budget";
}

// A picture read by its path (a local page's image, an image of the resources): a pipe in the
// file's place gives no picture, at once.
TEST(PictureBudget, APipeInPlaceOfAPictureFileGivesNone) {
    const std::string dir = std::string(SKYVELA_TEST_TMP_DIR) + "/picture-pipe";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/photo.png";
    ASSERT_TRUE(testsupport::makePipe(path));
    std::shared_ptr<platform::Image> image;
    EXPECT_TRUE(testsupport::endsWithoutWaitingOn(path, [&] { image = platform::Image::fromFile(path); }));
    EXPECT_FALSE(image);
    std::filesystem::remove_all(dir);
}
