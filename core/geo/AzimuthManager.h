#pragma once
// Whether azimuths are shown against true or magnetic north ("global_azimuths_north", read once at
// creation), the magnetic declination of the last place and date given, and the conversions between
// computed (true) and shown azimuths.
#include "core/astro/EkGeomagneticField.h"
#include "platform/foundation/Date.h"
#include "platform/sensors/LocationCoordinate2D.h"

namespace skyvela {

class AzimuthManager {
public:
    AzimuthManager();

    bool isUsingTrueNorth() const { return isUsingTrueNorth_; }
    // Degrees, east positive; 0 until the first update.
    double magneticDeclination() const { return magneticDeclination_; }

    // The declination of the world magnetic model at the coordinate (sea level) and date (UT).
    void updateMagneticDeclinationValueForDate(platform::Date date, platform::LocationCoordinate2D coordinate);

    // A true azimuth as shown: unchanged against true north, else (x - d + 360) mod 360.
    double azimuthForAzimuthWithTrueNorth(double azimuth) const;
    // A shown azimuth back to true: unchanged against true north, else (x + d + 360) mod 360.
    double trueNorthAzimuthFromAzimuth(double azimuth) const;

private:
    bool isUsingTrueNorth_ = true;
    double magneticDeclination_ = 0.0;
    ephemeris::EkGeomagneticField geomagneticField_{};
};

}  // namespace skyvela
