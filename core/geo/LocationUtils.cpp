#include "core/geo/LocationUtils.h"

#include <algorithm>
#include <cmath>

#include "core/geo/SkyvelaUserDefaults.h"
#include "core/geo/GeodeticCalculator.h"
#include "core/geo/Vincenty.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NumberFormatter.h"

namespace skyvela {
namespace {

constexpr double kDegreesToRadians = M_PI / 180.0;
constexpr double kRadiansToDegrees = 180.0 / M_PI;

std::string ephemerisText(const std::string& key) { return platform::localizedString(key, "Ephemeris"); }

// A fresh formatter per text: shared formatters are never re-configured, so texts can be made on
// any thread.
platform::NumberFormatter coordinateFormatter(const platform::Locale& locale, long minFraction, long maxFraction) {
    platform::NumberFormatter f;
    f.setLocale(locale);
    f.setNumberStyle(platform::NumberFormatter::Style::Decimal);
    f.setRoundingMode(platform::NumberFormatter::RoundingMode::HalfUp);
    f.setUsesGroupingSeparator(false);
    f.setMinimumFractionDigits(minFraction);
    f.setMaximumFractionDigits(maxFraction);
    return f;
}

// Half up to hundredths, the precision the minutes and seconds are shown with.
double roundHundredths(double v) { return std::floor(v * 100.0 + 0.5) / 100.0; }

struct Sexagesimal {
    double degrees;
    double minutes;
    double seconds;
};

// Degrees and decimal minutes, minutes rounded to hundredths; 60 carries into the degrees.
Sexagesimal toDegreesMinutes(double value) {
    double degrees = std::floor(value);
    double minutes = roundHundredths((value - degrees) * 60.0);
    if (minutes >= 60.0) {
        degrees += 1.0;
        minutes -= 60.0;
    }
    return {degrees, minutes, 0.0};
}

// Degrees, minutes and decimal seconds, seconds rounded to hundredths; 60 carries upwards.
Sexagesimal toDegreesMinutesSeconds(double value) {
    double degrees = std::floor(value);
    const double rest = value - degrees;
    double minutes = std::floor(rest * 60.0);
    double seconds = roundHundredths((rest - minutes / 60.0) * 3600.0);
    if (seconds >= 60.0) {
        minutes += 1.0;
        seconds -= 60.0;
    }
    if (minutes >= 60.0) {
        degrees += 1.0;
        minutes -= 60.0;
    }
    return {degrees, minutes, seconds};
}

}  // namespace

double LocationUtils::greatCircleDistanceWithSource(platform::LocationCoordinate2D a,
                                                    platform::LocationCoordinate2D b) {
    const double p1 = a.latitude * kDegreesToRadians, p2 = b.latitude * kDegreesToRadians;
    const double dl = (a.longitude - b.longitude) * kDegreesToRadians;
    const double c = std::sin(p1) * std::sin(p2) + std::cos(p1) * std::cos(p2) * std::cos(dl);
    // Rounding can push the cosine of a zero angle just above 1.
    return std::acos(std::clamp(c, -1.0, 1.0)) * 6378.137;
}

platform::LocationCoordinate2D LocationUtils::calculateDerivedPositionFromSource(platform::LocationCoordinate2D source,
                                                                                float range, float bearing) {
    constexpr double a = 6378137.0, b = 6356752.314245;
    const auto out = vincenty::direct(a, b, GeodeticCalculator::kFlattening, source.latitude * kDegreesToRadians,
                                      source.longitude * kDegreesToRadians, static_cast<double>(bearing) * kDegreesToRadians,
                                      static_cast<double>(range));
    if (!out.converged) return platform::kLocationCoordinate2DInvalid;
    return {out.latitude * kRadiansToDegrees, out.longitude * kRadiansToDegrees};
}

float LocationUtils::initialBearingFrom(platform::LocationCoordinate2D source,
                                        platform::LocationCoordinate2D destination) {
    const double p1 = source.latitude * kDegreesToRadians, p2 = destination.latitude * kDegreesToRadians;
    const double dl = (destination.longitude - source.longitude) * kDegreesToRadians;
    const float theta = static_cast<float>(
        std::atan2(std::sin(dl) * std::cos(p2), std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl)));
    const double degrees = static_cast<double>(theta) * kRadiansToDegrees;
    return static_cast<float>(std::fmod(degrees + 360.0, 360.0));
}

float LocationUtils::distanceToHorizon(float height) {
    return static_cast<float>(std::sqrt(static_cast<double>(height) * 14882.319666666666 / 1000.0));
}

std::string LocationUtils::cardinalNameForBearing(double x) {
    const char* key;
    if (x >= 337.5 || x <= 22.5) key = "cardinal_point_north_abbr";
    else if (x > 22.5 && x < 67.5) key = "cardinal_point_north_east_abbr";
    else if (x >= 67.5 && x <= 112.5) key = "cardinal_point_east_abbr";
    else if (x > 112.5 && x < 157.5) key = "cardinal_point_south_east_abbr";
    else if (x >= 157.5 && x <= 202.5) key = "cardinal_point_south_abbr";
    else if (x > 202.5 && x < 247.5) key = "cardinal_point_south_west_abbr";
    else if (x >= 247.5 && x <= 292.5) key = "cardinal_point_west_abbr";
    else key = "cardinal_point_north_west_abbr";
    return ephemerisText(key);
}

std::string LocationUtils::latLonStringWithCoordinate(platform::LocationCoordinate2D coordinate) {
    const long system = skyvelaUserDefaults().integerForKey(kUserDefaultsCoordinateSystem);
    return latLonStringWithCoordinate(coordinate, static_cast<unsigned>(std::max(0L, system)));
}

std::string LocationUtils::latLonStringWithCoordinate(platform::LocationCoordinate2D coordinate,
                                                      unsigned coordSystem) {
    const std::string latLetter = ephemerisText(coordinate.latitude < 0 ? "cardinal_point_south_abbr"
                                                                        : "cardinal_point_north_abbr");
    const std::string lngLetter = ephemerisText(coordinate.longitude < 0 ? "cardinal_point_west_abbr"
                                                                         : "cardinal_point_east_abbr");
    const double lat = std::fabs(coordinate.latitude);
    const double lng = std::fabs(coordinate.longitude);
    const platform::Locale locale = platform::Locale::currentLocale();

    if (coordSystem == DecimalDegrees) {
        const auto f = coordinateFormatter(locale, 6, 6);
        return f.stringFromNumber(lat) + "°" + latLetter + " " + f.stringFromNumber(lng) + "°" + lngLetter;
    }
    const auto f = coordinateFormatter(locale, 0, 2);
    if (coordSystem == DegreesDecimalMinutes) {
        const auto part = [&](double v, const std::string& letter) {
            const auto dm = toDegreesMinutes(v);
            return f.stringFromNumber(dm.degrees) + "°" + f.stringFromNumber(dm.minutes) + "'" + letter;
        };
        return part(lat, latLetter) + " " + part(lng, lngLetter);
    }
    const auto part = [&](double v, const std::string& letter) {
        const auto dms = toDegreesMinutesSeconds(v);
        return f.stringFromNumber(dms.degrees) + "°" + f.stringFromNumber(dms.minutes) + "'" +
               f.stringFromNumber(dms.seconds) + "\"" + letter;
    };
    return part(lat, latLetter) + " " + part(lng, lngLetter);
}

std::string LocationUtils::decimalLatLonStringWithCoordinate(platform::LocationCoordinate2D coordinate) {
    const auto f = coordinateFormatter(platform::Locale("en_US_POSIX"), 6, 6);
    return f.stringFromNumber(coordinate.latitude) + ", " + f.stringFromNumber(coordinate.longitude);
}

}  // namespace skyvela
