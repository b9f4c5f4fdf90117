#pragma once
// A spherical triple. Depending on use it holds longitude/latitude/radius, right
// ascension/declination/distance or azimuth/elevation/distance.

namespace ephemeris {

class EkPolar {
public:
    EkPolar() = default;
    EkPolar(double azimuth, double elevation, double distance)
        : azimuth_(azimuth), elevation_(elevation), distance_(distance) {}

    double azimuth_ = 0.0;
    double elevation_ = 0.0;
    double distance_ = 0.0;
};

}  // namespace ephemeris
