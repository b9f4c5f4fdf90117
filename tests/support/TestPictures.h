#pragma once
// Test pictures: a JPEG whose EXIF orientation turns it upright.
#include <jpeglib.h>
#include <libexif/exif-data.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace skyvela::test_support {

// A 300 × 100 JPEG stored landscape with EXIF orientation 6 (upright it is portrait).
inline void writeRotatedJpeg(const std::filesystem::path& path) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = 300;
    c.image_height = 100;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    ExifData* exif = exif_data_new();
    exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
    ExifEntry* e = exif_entry_new();
    exif_content_add_entry(exif->ifd[EXIF_IFD_0], e);
    exif_entry_initialize(e, EXIF_TAG_ORIENTATION);
    exif_set_short(e->data, EXIF_BYTE_ORDER_INTEL, 6);
    unsigned char* bytes = nullptr;
    unsigned int length = 0;
    exif_data_save_data(exif, &bytes, &length);
    jpeg_write_marker(&c, JPEG_APP0 + 1, bytes, length);
    free(bytes);
    exif_entry_unref(e);
    exif_data_unref(exif);
    std::vector<unsigned char> row(900, 120);
    while (c.next_scanline < c.image_height) {
        unsigned char* rp = row.data();
        jpeg_write_scanlines(&c, &rp, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out), static_cast<std::streamsize>(size));
    free(out);
}

}  // namespace skyvela::test_support
