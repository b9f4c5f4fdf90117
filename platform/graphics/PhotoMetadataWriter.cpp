#include <libexif/exif-data.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/graphics/PhotoMetadata.h"

namespace platform {

namespace {

constexpr std::size_t kMaxJpegBytes = 64u << 20;

// A fresh entry of `tag` in `ifd` (an earlier one is replaced) with room for `n` values.
ExifEntry* newEntry(ExifData* data, ExifIfd ifd, ExifTag tag, ExifFormat format, unsigned n) {
    ExifContent* content = data->ifd[ifd];
    if (ExifEntry* old = exif_content_get_entry(content, tag)) exif_content_remove_entry(content, old);
    ExifMem* mem = exif_mem_new_default();
    ExifEntry* e = exif_entry_new_mem(mem);
    const unsigned size = exif_format_get_size(format) * n;
    e->data = static_cast<unsigned char*>(exif_mem_alloc(mem, size));
    if (!e->data) {
        exif_entry_unref(e);
        exif_mem_unref(mem);
        return nullptr;
    }
    std::memset(e->data, 0, size);
    e->size = size;
    e->tag = tag;
    e->components = n;
    e->format = format;
    exif_content_add_entry(content, e);
    exif_entry_unref(e);
    exif_mem_unref(mem);
    return e;
}

bool setReference(ExifData* data, ExifTag tag, char value) {
    ExifEntry* e = newEntry(data, EXIF_IFD_GPS, tag, EXIF_FORMAT_ASCII, 2);
    if (!e) return false;
    e->data[0] = static_cast<unsigned char>(value);
    return true;
}

// Degrees, minutes and seconds (to the ten-thousandth) as three rationals.
bool setDegrees(ExifData* data, ExifTag tag, double value) {
    ExifEntry* e = newEntry(data, EXIF_IFD_GPS, tag, EXIF_FORMAT_RATIONAL, 3);
    if (!e) return false;
    const ExifByteOrder order = exif_data_get_byte_order(data);
    const double d = std::floor(value), m = std::floor((value - d) * 60);
    const double s = ((value - d) * 60 - m) * 60;
    const ExifRational parts[3] = {{static_cast<ExifLong>(d), 1}, {static_cast<ExifLong>(m), 1},
                                   {static_cast<ExifLong>(std::llround(s * 10000)), 10000}};
    for (int i = 0; i < 3; ++i) exif_set_rational(e->data + i * exif_format_get_size(EXIF_FORMAT_RATIONAL), order, parts[i]);
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> PhotoMetadata::withLocationAndDate(
    const std::vector<std::uint8_t>& jpeg, double latitude, double longitude,
    const std::optional<std::string>& dateTimeOriginal) {
    if (jpeg.size() < 4 || jpeg.size() > kMaxJpegBytes || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return std::nullopt;
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 90 || std::fabs(longitude) > 180)
        return std::nullopt;
    if (dateTimeOriginal && dateTimeOriginal->size() != 19) return std::nullopt;

    // The segments before the picture data; an existing EXIF block is read and then left out.
    std::vector<std::pair<std::size_t, std::size_t>> kept;  // offset and length of whole segments
    ExifData* data = nullptr;
    std::size_t pos = 2;
    while (true) {
        if (pos + 4 > jpeg.size() || jpeg[pos] != 0xFF) {
            if (data) exif_data_unref(data);
            return std::nullopt;
        }
        const std::uint8_t marker = jpeg[pos + 1];
        if (marker == 0xDA) break;  // start of scan: the rest is copied as it is
        const std::size_t length = (static_cast<std::size_t>(jpeg[pos + 2]) << 8) | jpeg[pos + 3];
        if (length < 2 || pos + 2 + length > jpeg.size()) {
            if (data) exif_data_unref(data);
            return std::nullopt;
        }
        const bool exif = marker == 0xE1 && length >= 8 && std::memcmp(&jpeg[pos + 4], "Exif\0\0", 6) == 0;
        if (exif && !data) data = exif_data_new_from_data(&jpeg[pos], static_cast<unsigned int>(length + 2));
        if (!exif) kept.emplace_back(pos, length + 2);
        pos += 2 + length;
    }
    if (!data) {
        data = exif_data_new();
        if (!data) return std::nullopt;
        exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
        exif_data_fix(data);
    }

    bool ok = setReference(data, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF), latitude >= 0 ? 'N' : 'S') &&
              setDegrees(data, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE), std::fabs(latitude)) &&
              setReference(data, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE_REF), longitude >= 0 ? 'E' : 'W') &&
              setDegrees(data, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE), std::fabs(longitude));
    if (ok) {
        ExifEntry* version = newEntry(data, EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_VERSION_ID), EXIF_FORMAT_BYTE, 4);
        if (version) version->data[0] = 2, version->data[1] = 2;
    }
    if (ok && dateTimeOriginal) {
        ExifEntry* e = newEntry(data, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, EXIF_FORMAT_ASCII, 20);
        ok = e != nullptr;
        if (ok) std::memcpy(e->data, dateTimeOriginal->c_str(), 20);
    }
    unsigned char* block = nullptr;
    unsigned int blockSize = 0;
    if (ok) exif_data_save_data(data, &block, &blockSize);
    exif_data_unref(data);
    if (!ok || !block || blockSize == 0 || blockSize + 2 > 0xFFFF) {
        std::free(block);
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    out.reserve(jpeg.size() + blockSize + 4);
    out.push_back(0xFF);
    out.push_back(0xD8);
    // A JFIF header stays first; the EXIF block follows it.
    std::size_t first = 0;
    if (!kept.empty() && jpeg[kept[0].first + 1] == 0xE0) {
        out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(kept[0].first),
                   jpeg.begin() + static_cast<std::ptrdiff_t>(kept[0].first + kept[0].second));
        first = 1;
    }
    out.push_back(0xFF);
    out.push_back(0xE1);
    out.push_back(static_cast<std::uint8_t>((blockSize + 2) >> 8));
    out.push_back(static_cast<std::uint8_t>((blockSize + 2) & 0xFF));
    out.insert(out.end(), block, block + blockSize);
    std::free(block);
    for (std::size_t i = first; i < kept.size(); ++i)
        out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(kept[i].first),
                   jpeg.begin() + static_cast<std::ptrdiff_t>(kept[i].first + kept[i].second));
    out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(pos), jpeg.end());
    return out;
}

}  // namespace platform
