#include "core/geo/AzimuthManager.h"

#include <cmath>

#include "core/astro/DateEphemeris.h"
#include "core/astro/EkPosition.h"
#include "core/geo/SkyvelaUserDefaults.h"

namespace skyvela {

AzimuthManager::AzimuthManager() {
    const auto stored = skyvelaUserDefaults().objectForKey("global_azimuths_north");
    isUsingTrueNorth_ = !stored || stored->integerValue() == 0;
}

void AzimuthManager::updateMagneticDeclinationValueForDate(platform::Date date,
                                                           platform::LocationCoordinate2D coordinate) {
    const ephemeris::EkPosition position(coordinate.latitude, coordinate.longitude, 0.0, 0.0);
    magneticDeclination_ = geomagneticField_.Declination(position, DateEphemeris::ekDateTimeForDate(date));
}

double AzimuthManager::azimuthForAzimuthWithTrueNorth(double x) const {
    return isUsingTrueNorth_ ? x : std::fmod(x - magneticDeclination_ + 360.0, 360.0);
}

double AzimuthManager::trueNorthAzimuthFromAzimuth(double x) const {
    return isUsingTrueNorth_ ? x : std::fmod(x + magneticDeclination_ + 360.0, 360.0);
}

}  // namespace skyvela
