#include "platform/graphics/PhotoMetadata.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <algorithm>

#include <libexif/exif-data.h>

namespace platform {

namespace {

// Three rationals (degrees, minutes, seconds) as degrees; none when the entry is not that.
std::optional<double> degrees(ExifData* data, ExifTag tag) {
    ExifEntry* e = exif_content_get_entry(data->ifd[EXIF_IFD_GPS], tag);
    if (!e || e->format != EXIF_FORMAT_RATIONAL || e->components < 3 || !e->data || e->size < 24) return std::nullopt;
    const ExifByteOrder order = exif_data_get_byte_order(data);
    double parts[3];
    for (int i = 0; i < 3; ++i) {
        const ExifRational r = exif_get_rational(e->data + i * exif_format_get_size(EXIF_FORMAT_RATIONAL), order);
        if (r.denominator == 0) return std::nullopt;
        parts[i] = static_cast<double>(r.numerator) / r.denominator;
    }
    return parts[0] + parts[1] / 60 + parts[2] / 3600;
}

std::optional<char> reference(ExifData* data, ExifTag tag) {
    ExifEntry* e = exif_content_get_entry(data->ifd[EXIF_IFD_GPS], tag);
    if (!e || e->size < 1) return std::nullopt;
    return static_cast<char>(e->data[0]);
}

std::string text(ExifEntry* e) {
    if (!e) return {};
    char buf[64] = {};
    exif_entry_get_value(e, buf, sizeof buf);
    return buf;
}

// The first value of a rational or short entry as a number; none when unusable.
std::optional<double> number(ExifData* data, ExifIfd ifd, ExifTag tag) {
    ExifEntry* e = exif_content_get_entry(data->ifd[ifd], tag);
    if (!e || e->components < 1 || !e->data) return std::nullopt;
    const ExifByteOrder order = exif_data_get_byte_order(data);
    switch (e->format) {
        case EXIF_FORMAT_RATIONAL: {
            if (e->size < 8) return std::nullopt;
            const ExifRational r = exif_get_rational(e->data, order);
            if (r.denominator == 0) return std::nullopt;
            return static_cast<double>(r.numerator) / r.denominator;
        }
        case EXIF_FORMAT_SRATIONAL: {
            if (e->size < 8) return std::nullopt;
            const ExifSRational r = exif_get_srational(e->data, order);
            if (r.denominator == 0) return std::nullopt;
            return static_cast<double>(r.numerator) / r.denominator;
        }
        case EXIF_FORMAT_SHORT:
            if (e->size < 2) return std::nullopt;
            return exif_get_short(e->data, order);
        case EXIF_FORMAT_LONG:
            if (e->size < 4) return std::nullopt;
            return exif_get_long(e->data, order);
        default:
            return std::nullopt;
    }
}

// Seconds since 1970 of a civil date and time in UTC; none for a field out of its range.
std::optional<double> utcSeconds(int y, int mo, int d, int h, int mi, double s) {
    if (y < 1900 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 ||
        !(s >= 0 && s < 61))
        return std::nullopt;
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = 0;
    return static_cast<double>(timegm(&t)) + s;
}

}  // namespace

PhotoMetadata PhotoMetadata::fromData(const std::vector<std::uint8_t>& bytes, const TimeZone& cameraZone) {
    PhotoMetadata m;
    if (bytes.empty()) return m;
    ExifData* data = exif_data_new_from_data(bytes.data(), static_cast<unsigned>(bytes.size()));
    if (!data) return m;
    auto lat = degrees(data, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE));
    auto lng = degrees(data, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE));
    auto latRef = reference(data, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF));
    auto lngRef = reference(data, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE_REF));
    if (lat && lng) {
        const double la = (latRef == 'S' ? -*lat : *lat), lo = (lngRef == 'W' ? -*lng : *lng);
        if (std::isfinite(la) && std::isfinite(lo) && std::abs(la) <= 90 && std::abs(lo) <= 180) {
            m.latitude = la;
            m.longitude = lo;
        }
    }
    // GPS time: a date "YYYY:MM:DD" and three rationals, in UTC.
    const std::string gpsDate = text(exif_content_get_entry(data->ifd[EXIF_IFD_GPS], static_cast<ExifTag>(EXIF_TAG_GPS_DATE_STAMP)));
    ExifEntry* gpsTime = exif_content_get_entry(data->ifd[EXIF_IFD_GPS], static_cast<ExifTag>(EXIF_TAG_GPS_TIME_STAMP));
    int y, mo, d, h, mi;
    if (!gpsDate.empty() && gpsTime && gpsTime->format == EXIF_FORMAT_RATIONAL && gpsTime->components >= 3 &&
        gpsTime->data && gpsTime->size >= 24 && std::sscanf(gpsDate.c_str(), "%d:%d:%d", &y, &mo, &d) == 3) {
        const ExifByteOrder order = exif_data_get_byte_order(data);
        double parts[3] = {0, 0, 0};
        bool ok = true;
        for (int i = 0; i < 3; ++i) {
            const ExifRational r = exif_get_rational(gpsTime->data + i * 8, order);
            if (r.denominator == 0) ok = false;
            else parts[i] = static_cast<double>(r.numerator) / r.denominator;
        }
        // Any rational can stand there (an hour of 4e9): only an hour and a minute of the clock
        // become whole numbers.
        const bool clock = parts[0] >= 0 && parts[0] < 24 && parts[1] >= 0 && parts[1] < 60;
        if (ok && clock)
            if (auto t = utcSeconds(y, mo, d, static_cast<int>(parts[0]), static_cast<int>(parts[1]), parts[2]))
                m.creationDate = Date(*t - Date::kUnixToReference);
    }
    if (!m.creationDate) {
        ExifEntry* original = exif_content_get_entry(data->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL);
        if (!original) original = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_DATE_TIME);
        const std::string when = text(original);
        int sec;
        if (std::sscanf(when.c_str(), "%d:%d:%d %d:%d:%d", &y, &mo, &d, &h, &mi, &sec) == 6)
            if (auto t = utcSeconds(y, mo, d, h, mi, sec)) {
                // A wall-clock time of the camera's zone: step back by that zone's offset.
                const Date asUtc(*t - Date::kUnixToReference);
                const long offset = cameraZone.secondsFromGMTForDate(asUtc);
                m.creationDate = Date(asUtc.timeIntervalSinceReferenceDate() - static_cast<double>(offset));
            }
    }
    if (ExifEntry* e = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_MODEL);
        e && e->format == EXIF_FORMAT_ASCII && e->data && e->size > 0) {
        std::string name(reinterpret_cast<const char*>(e->data), std::min<std::size_t>(e->size, 256));
        if (auto nul = name.find('\0'); nul != std::string::npos) name.resize(nul);
        if (!name.empty()) m.model = name;
    }
    auto positive = [](std::optional<double> v) { return v && std::isfinite(*v) && *v > 0 ? v : std::nullopt; };
    m.focalLength = positive(number(data, EXIF_IFD_EXIF, EXIF_TAG_FOCAL_LENGTH));
    m.focalLengthIn35mmFilm = positive(number(data, EXIF_IFD_EXIF, EXIF_TAG_FOCAL_LENGTH_IN_35MM_FILM));
    m.fNumber = positive(number(data, EXIF_IFD_EXIF, EXIF_TAG_FNUMBER));
    m.exposureTime = positive(number(data, EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_TIME));
    if (ExifEntry* e = exif_content_get_entry(data->ifd[EXIF_IFD_EXIF], EXIF_TAG_ISO_SPEED_RATINGS);
        e && e->format == EXIF_FORMAT_SHORT && e->data) {
        const ExifByteOrder order = exif_data_get_byte_order(data);
        for (unsigned long i = 0; i < e->components && (i + 1) * 2 <= e->size && i < 8; ++i)
            m.isoSpeedRatings.push_back(exif_get_short(e->data + 2 * i, order));
    }
    exif_data_unref(data);
    return m;
}

}  // namespace platform
