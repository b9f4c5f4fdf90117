#include <gtest/gtest.h>

#include <jpeglib.h>
#include <libexif/exif-data.h>

#include <cstdio>

#include "platform/graphics/Image.h"
#include "platform/graphics/ImageThumbnail.h"

using platform::ImageThumbnail;
using platform::Size;

namespace {

// A JPEG of w × h pixels: red on the left half, blue on the right, optionally with an EXIF
// orientation.
std::vector<std::uint8_t> makeJpeg(int w, int h, int orientation = 0) {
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
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    if (orientation) {
        ExifData* exif = exif_data_new();
        exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
        ExifEntry* e = exif_entry_new();
        exif_content_add_entry(exif->ifd[EXIF_IFD_0], e);
        exif_entry_initialize(e, EXIF_TAG_ORIENTATION);
        exif_set_short(e->data, EXIF_BYTE_ORDER_INTEL, static_cast<ExifShort>(orientation));
        unsigned char* bytes = nullptr;
        unsigned int length = 0;
        exif_data_save_data(exif, &bytes, &length);
        jpeg_write_marker(&c, JPEG_APP0 + 1, bytes, length);
        free(bytes);
        exif_entry_unref(e);
        exif_data_unref(exif);
    }
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
    for (int x = 0; x < w; ++x) {
        const bool left = x < w / 2;
        row[x * 3] = left ? 220 : 20;
        row[x * 3 + 1] = 20;
        row[x * 3 + 2] = left ? 20 : 220;
    }
    while (c.next_scanline < c.image_height) {
        unsigned char* rp = row.data();
        jpeg_write_scanlines(&c, &rp, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<std::uint8_t> data(out, out + size);
    free(out);
    return data;
}

bool reddish(const platform::Color& c) { return c.red() > 0.6 && c.blue() < 0.4; }
bool bluish(const platform::Color& c) { return c.blue() > 0.6 && c.red() < 0.4; }

}  // namespace

TEST(ImageThumbnail, SizeFromHeaderAndScaledDecode) {
    const auto jpeg = makeJpeg(1200, 800);
    EXPECT_EQ(ImageThumbnail::pixelSizeFromHeader(jpeg), Size(1200, 800));
    EXPECT_EQ(ImageThumbnail::exifOrientation(jpeg), 1);
    struct Case {
        int maxPixelSize, denominator;
        Size thumb;
    } cases[] = {{100, 8, {100, 67}}, {300, 4, {300, 200}}, {600, 2, {600, 400}}, {1000, 1, {1000, 667}}, {5000, 1, {1200, 800}}};
    for (const Case& c : cases) {
        EXPECT_EQ(ImageThumbnail::jpegScaleDenominator({1200, 800}, c.maxPixelSize), c.denominator) << c.maxPixelSize;
        auto t = ImageThumbnail::thumbnail(jpeg, c.maxPixelSize);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->size(), c.thumb) << c.maxPixelSize;
    }
    auto t = ImageThumbnail::thumbnail(jpeg, 120);
    EXPECT_TRUE(reddish(t->colorAt({10, 40})));
    EXPECT_TRUE(bluish(t->colorAt({110, 40})));
    EXPECT_FALSE(ImageThumbnail::pixelSizeFromHeader({1, 2, 3}));
    EXPECT_FALSE(ImageThumbnail::thumbnail({0xFF, 0xD8, 0xFF, 0, 0, 0}, 100));  // a cut-off JPEG
}

TEST(ImageThumbnail, ExifOrientationTurnsThePictureUpright) {
    // Stored landscape, shown turned a quarter clockwise (6): upright it is portrait with the
    // stored left (red) half on top.
    const auto jpeg = makeJpeg(400, 200, 6);
    EXPECT_EQ(ImageThumbnail::exifOrientation(jpeg), 6);
    auto upright = ImageThumbnail::uprightImage(jpeg);
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->size(), Size(200, 400));
    EXPECT_TRUE(reddish(upright->colorAt({100, 50})));
    EXPECT_TRUE(bluish(upright->colorAt({100, 350})));
    auto thumb = ImageThumbnail::thumbnail(jpeg, 100);
    EXPECT_EQ(thumb->size(), Size(50, 100));
    // 3: half a turn, blue comes left.
    auto turned = ImageThumbnail::uprightImage(makeJpeg(400, 200, 3));
    EXPECT_TRUE(bluish(turned->colorAt({50, 100})));
}

TEST(ImageThumbnail, PngThroughLibpng) {
    auto source = platform::Image::imageWithColor(platform::Color::rgb(10, 200, 30));
    auto png = source->pngData();
    ASSERT_FALSE(png.empty());
    const auto size = ImageThumbnail::pixelSizeFromHeader(png);
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, Size(source->pixelWidth(), source->pixelWidth()));
    auto t = ImageThumbnail::thumbnail(png, 64);  // never enlarged
    ASSERT_TRUE(t);
    EXPECT_EQ(t->size(), *size);
    const auto c = t->colorAt({0.5, 0.5});
    EXPECT_NEAR(c.green(), 200 / 255.0, 0.02);
}

// A picture that breaks off inside its pixel data is refused, and nothing it had unpacked stays
// behind (the leak check at exit of this program catches a buffer the decoder's error jump skips).
TEST(ImageThumbnail, DamagedPixelDataIsRefusedWithoutLeaving) {
    auto source = platform::Image::fromData(makeJpeg(300, 300));
    ASSERT_TRUE(source);
    auto png = source->pngData();
    ASSERT_GT(png.size(), 60u);
    // The last chunk is IEND (12 bytes); the 4 bytes before it are IDAT's check sum.
    png[png.size() - 13] ^= 0x5a;
    EXPECT_FALSE(ImageThumbnail::thumbnail(png, 1000));
    EXPECT_FALSE(platform::Image::fromData(png));
}
