#pragma once
// Photos for the submission tests: JPEGs of a chosen pixel size, optionally with a camera EXIF
// block and padded to an exact byte count.
#include <libexif/exif-data.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

namespace awardstest {

struct Camera {
    std::string model;
    std::optional<std::pair<unsigned, unsigned>> focalLength, fNumber, exposureTime;  // rationals
    std::optional<unsigned> focal35, iso;
};

inline ExifEntry* exifEntry(ExifData* data, ExifIfd ifd, ExifTag tag, ExifFormat format, unsigned n) {
    ExifMem* mem = exif_mem_new_default();
    ExifEntry* e = exif_entry_new_mem(mem);
    const unsigned size = exif_format_get_size(format) * n;
    e->data = static_cast<unsigned char*>(exif_mem_alloc(mem, size));
    std::memset(e->data, 0, size);
    e->size = size;
    e->tag = tag;
    e->components = n;
    e->format = format;
    exif_content_add_entry(data->ifd[ifd], e);
    exif_entry_unref(e);
    exif_mem_unref(mem);
    return e;
}

// A JPEG of `width` x `height` pixels (a plain gradient), with the camera's EXIF block when
// given, padded after its end with zero bytes to `totalBytes` when given.
inline std::vector<std::uint8_t> makeJpeg(int width, int height, const std::optional<Camera>& camera = std::nullopt,
                                          std::optional<std::size_t> totalBytes = std::nullopt) {
    auto ctx = platform::BitmapContext::create({static_cast<double>(width), static_cast<double>(height)}, 1, true);
    ctx->setFillColor(platform::Color(0.1, 0.2, 0.45, 1));
    ctx->fillRect({0, 0, static_cast<double>(width), static_cast<double>(height)});
    ctx->setFillColor(platform::Color(0.95, 0.8, 0.3, 1));
    ctx->fillEllipse({width * 0.6, height * 0.2, width * 0.15, width * 0.15});
    std::vector<std::uint8_t> jpeg = ctx->makeImage()->jpegData(0.8);
    if (camera) {
        ExifData* data = exif_data_new();
        exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
        const ExifByteOrder order = EXIF_BYTE_ORDER_INTEL;
        if (!camera->model.empty()) {
            ExifEntry* e = exifEntry(data, EXIF_IFD_0, EXIF_TAG_MODEL, EXIF_FORMAT_ASCII,
                                     static_cast<unsigned>(camera->model.size() + 1));
            std::memcpy(e->data, camera->model.c_str(), camera->model.size() + 1);
        }
        auto rational = [&](ExifTag tag, const std::optional<std::pair<unsigned, unsigned>>& v) {
            if (!v) return;
            ExifEntry* e = exifEntry(data, EXIF_IFD_EXIF, tag, EXIF_FORMAT_RATIONAL, 1);
            exif_set_rational(e->data, order, ExifRational{v->first, v->second});
        };
        rational(EXIF_TAG_FOCAL_LENGTH, camera->focalLength);
        rational(EXIF_TAG_FNUMBER, camera->fNumber);
        rational(EXIF_TAG_EXPOSURE_TIME, camera->exposureTime);
        auto shortValue = [&](ExifTag tag, const std::optional<unsigned>& v) {
            if (!v) return;
            ExifEntry* e = exifEntry(data, EXIF_IFD_EXIF, tag, EXIF_FORMAT_SHORT, 1);
            exif_set_short(e->data, order, static_cast<ExifShort>(*v));
        };
        shortValue(EXIF_TAG_FOCAL_LENGTH_IN_35MM_FILM, camera->focal35);
        shortValue(EXIF_TAG_ISO_SPEED_RATINGS, camera->iso);
        unsigned char* block = nullptr;
        unsigned int blockSize = 0;
        exif_data_save_data(data, &block, &blockSize);
        exif_data_unref(data);
        // APP1 right after the start of image.
        std::vector<std::uint8_t> app1 = {0xFF, 0xE1, static_cast<std::uint8_t>((blockSize + 2) >> 8),
                                          static_cast<std::uint8_t>((blockSize + 2) & 0xFF)};
        app1.insert(app1.end(), block, block + blockSize);
        free(block);
        jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
    }
    if (totalBytes && *totalBytes > jpeg.size()) jpeg.resize(*totalBytes, 0);
    return jpeg;
}

inline std::string writePhoto(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

}  // namespace awardstest
