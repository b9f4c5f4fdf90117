#include "core/geo/AzimuthManager.h"

#include <cmath>

#include "core/astro/EkDateTime.h"
#include "core/astro/EkPosition.h"
#include "core/geo/SkyvelaUserDefaults.h"

namespace skyvela {
namespace {

// The UTC fields of an instant, minutes holding whole seconds (a fraction of a second is dropped).
ephemeris::EkDateTime ekDateTimeForDate(platform::Date date) {
    const double unix = std::floor(date.timeIntervalSince1970());
    long long days = static_cast<long long>(std::floor(unix / 86400.0));
    long long secondOfDay = static_cast<long long>(unix) - days * 86400;
    // Civil date from days since 1970-01-01 (proleptic Gregorian).
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    const int hour = static_cast<int>(secondOfDay / 3600);
    const int minute = static_cast<int>((secondOfDay % 3600) / 60);
    const int second = static_cast<int>(secondOfDay % 60);
    return ephemeris::EkDateTime(static_cast<int32_t>(year), static_cast<int32_t>(month), static_cast<int32_t>(day),
                                 hour, minute + second / 60.0);
}

}  // namespace

AzimuthManager::AzimuthManager() {
    const auto stored = skyvelaUserDefaults().objectForKey("global_azimuths_north");
    isUsingTrueNorth_ = !stored || stored->integerValue() == 0;
}

void AzimuthManager::updateMagneticDeclinationValueForDate(platform::Date date,
                                                           platform::LocationCoordinate2D coordinate) {
    const ephemeris::EkPosition position(coordinate.latitude, coordinate.longitude, 0.0, 0.0);
    magneticDeclination_ = geomagneticField_.Declination(position, ekDateTimeForDate(date));
}

double AzimuthManager::azimuthForAzimuthWithTrueNorth(double x) const {
    return isUsingTrueNorth_ ? x : std::fmod(x - magneticDeclination_ + 360.0, 360.0);
}

double AzimuthManager::trueNorthAzimuthFromAzimuth(double x) const {
    return isUsingTrueNorth_ ? x : std::fmod(x + magneticDeclination_ + 360.0, 360.0);
}

}  // namespace skyvela
