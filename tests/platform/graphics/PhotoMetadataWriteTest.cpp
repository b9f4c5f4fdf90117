#include <gtest/gtest.h>

#include <libexif/exif-data.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PhotoMetadata.h"

using namespace platform;

namespace {

std::vector<std::uint8_t> plainJpeg() {
    auto ctx = BitmapContext::create({16, 12}, 1, true);
    ctx->setFillColor(Color(0.2, 0.4, 0.8));
    ctx->fillRect({0, 0, 16, 12});
    return ctx->makeImage()->jpegData(1.0);
}

std::string gpsReference(const std::vector<std::uint8_t>& jpeg, ExifTag tag) {
    ExifData* d = exif_data_new_from_data(jpeg.data(), static_cast<unsigned int>(jpeg.size()));
    if (!d) return {};
    ExifEntry* e = exif_content_get_entry(d->ifd[EXIF_IFD_GPS], tag);
    std::string r = e && e->size ? std::string(1, static_cast<char>(e->data[0])) : std::string();
    exif_data_unref(d);
    return r;
}

}  // namespace

TEST(PhotoMetadataWrite, PositionAndDateReadBackAndEarlierFieldsStay) {
    const auto utc = *TimeZone::timeZoneWithName("UTC");
    const auto plain = plainJpeg();
    ASSERT_FALSE(PhotoMetadata::fromData(plain, utc).hasLocation());

    const auto tagged = PhotoMetadata::withLocationAndDate(plain, -33.9, 151.2, std::string("2024:03:01 18:30:05"));
    ASSERT_TRUE(tagged);
    const PhotoMetadata m = PhotoMetadata::fromData(*tagged, utc);
    ASSERT_TRUE(m.hasLocation());
    EXPECT_NEAR(*m.latitude, -33.9, 1e-6);
    EXPECT_NEAR(*m.longitude, 151.2, 1e-6);
    ASSERT_TRUE(m.creationDate);
    EXPECT_DOUBLE_EQ(m.creationDate->timeIntervalSince1970(), 1709317805.0);
    EXPECT_EQ(gpsReference(*tagged, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF)), "S");
    EXPECT_EQ(gpsReference(*tagged, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE_REF)), "E");

    // A second write without a date keeps the date already there; zero is north and east.
    const auto again = PhotoMetadata::withLocationAndDate(*tagged, 0, 0, std::nullopt);
    ASSERT_TRUE(again);
    const PhotoMetadata m2 = PhotoMetadata::fromData(*again, utc);
    EXPECT_NEAR(*m2.latitude, 0, 1e-9);
    ASSERT_TRUE(m2.creationDate);
    EXPECT_EQ(gpsReference(*again, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF)), "N");
    EXPECT_EQ(gpsReference(*again, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE_REF)), "E");

    // Without a date none is written.
    const auto noDate = PhotoMetadata::withLocationAndDate(plain, 10, -20, std::nullopt);
    ASSERT_TRUE(noDate);
    EXPECT_FALSE(PhotoMetadata::fromData(*noDate, utc).creationDate);
    EXPECT_EQ(gpsReference(*noDate, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE_REF)), "W");
}

TEST(PhotoMetadataWrite, RefusesWhatIsNoJpegOrNoPlace) {
    const auto plain = plainJpeg();
    EXPECT_FALSE(PhotoMetadata::withLocationAndDate({0x89, 'P', 'N', 'G'}, 1, 1, std::nullopt));
    std::vector<std::uint8_t> cut(plain.begin(), plain.begin() + 10);
    EXPECT_FALSE(PhotoMetadata::withLocationAndDate(cut, 1, 1, std::nullopt));
    EXPECT_FALSE(PhotoMetadata::withLocationAndDate(plain, 91, 0, std::nullopt));
    EXPECT_FALSE(PhotoMetadata::withLocationAndDate(plain, NAN, 0, std::nullopt));
    EXPECT_FALSE(PhotoMetadata::withLocationAndDate(plain, 1, 1, std::string("2024-03-01")));
}

namespace {

// A JPEG whose EXIF block holds a GPS date and a GPS time of three rationals as given.
std::vector<std::uint8_t> withGpsTime(const char* date, const ExifRational (&time)[3]) {
    ExifData* d = exif_data_new();
    exif_data_set_byte_order(d, EXIF_BYTE_ORDER_INTEL);
    ExifMem* mem = exif_mem_new_default();
    auto add = [&](ExifTag tag, ExifFormat format, unsigned n) {
        ExifEntry* e = exif_entry_new_mem(mem);
        e->size = exif_format_get_size(format) * n;
        e->data = static_cast<unsigned char*>(exif_mem_alloc(mem, e->size));
        e->tag = tag;
        e->components = n;
        e->format = format;
        exif_content_add_entry(d->ifd[EXIF_IFD_GPS], e);
        exif_entry_unref(e);
        return e;
    };
    const unsigned length = static_cast<unsigned>(std::strlen(date)) + 1;
    ExifEntry* stamp = add(static_cast<ExifTag>(EXIF_TAG_GPS_DATE_STAMP), EXIF_FORMAT_ASCII, length);
    std::memcpy(stamp->data, date, length);
    ExifEntry* clock = add(static_cast<ExifTag>(EXIF_TAG_GPS_TIME_STAMP), EXIF_FORMAT_RATIONAL, 3);
    for (int i = 0; i < 3; ++i) exif_set_rational(clock->data + 8 * i, EXIF_BYTE_ORDER_INTEL, time[i]);
    unsigned char* block = nullptr;
    unsigned int size = 0;
    exif_data_save_data(d, &block, &size);
    exif_data_unref(d);
    exif_mem_unref(mem);
    const auto plain = plainJpeg();
    const std::uint8_t head[] = {0xFF, 0xD8, 0xFF, 0xE1, static_cast<std::uint8_t>((size + 2) >> 8),
                                 static_cast<std::uint8_t>((size + 2) & 0xFF)};
    // Laid out by copying: GCC 12 sees phantom overflows in growing a vector by ranges here.
    std::vector<std::uint8_t> out(sizeof head + size + plain.size() - 2);
    std::memcpy(out.data(), head, sizeof head);
    if (size > 0) std::memcpy(out.data() + sizeof head, block, size);
    std::free(block);
    std::memcpy(out.data() + sizeof head + size, plain.data() + 2, plain.size() - 2);
    return out;
}

}  // namespace

// The GPS time is three rationals of any size: only a time of the clock on a real date is the
// moment the photo was taken (else the camera's own date, here none).
TEST(PhotoMetadataRead, GpsTimeIsTakenOnlyWhenEachPartIsOnTheClock) {
    struct Case {
        const char* what;
        const char* date;
        ExifRational time[3];
        std::optional<double> since1970;
    };
    const Case cases[] = {
        {"a time of day", "2024:03:01", {{18, 1}, {30, 1}, {505, 100}}, 1709317805.05},
        {"the last second of the day", "2024:03:01", {{23, 1}, {59, 1}, {59, 1}}, 1709337599.0},
        {"an hour of 4.29e9", "2024:03:01", {{4294967295u, 1}, {0, 1}, {0, 1}}, std::nullopt},
        {"an hour of 24", "2024:03:01", {{24, 1}, {0, 1}, {0, 1}}, std::nullopt},
        {"a minute of 3e9", "2024:03:01", {{1, 1}, {3000000000u, 1}, {0, 1}}, std::nullopt},
        {"seconds of 4e9", "2024:03:01", {{1, 1}, {0, 1}, {4000000000u, 1}}, std::nullopt},
        {"a zero denominator", "2024:03:01", {{1, 0}, {0, 1}, {0, 1}}, std::nullopt},
        {"a year past 9999", "99999:03:01", {{1, 1}, {0, 1}, {0, 1}}, std::nullopt},
        {"a year of 2e9", "2000000000:01:01", {{1, 1}, {0, 1}, {0, 1}}, std::nullopt},
    };
    const auto utc = *TimeZone::timeZoneWithName("UTC");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PhotoMetadata m = PhotoMetadata::fromData(withGpsTime(c.date, c.time), utc);
        ASSERT_EQ(m.creationDate.has_value(), c.since1970.has_value());
        if (c.since1970) {
            EXPECT_NEAR(m.creationDate->timeIntervalSince1970(), *c.since1970, 1e-6);
        }
    }
}
