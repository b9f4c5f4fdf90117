#include <gtest/gtest.h>

#include <libexif/exif-data.h>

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
