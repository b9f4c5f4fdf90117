#pragma once
// Where the galactic centre stands and how the band of the Milky Way lies over the horizon.
#include "core/astro/Vector3D.h"

namespace ephemeris {

class EkMilkyWayPosition {
public:
    EkMilkyWayPosition() = default;

    double azimuth_ = 0.0;    // degrees from north through east
    double elevation_ = 0.0;  // degrees, apparent
    double distance_ = 0.0;
    Vector3D gc_;    // unit vector of the centre, horizontal frame (x north, y east, z up)
    Vector3D east_;  // gc_ x the north galactic pole: along the band, 90 degrees from the centre
    double gc_max_angle_ = 0.0;          // tilt of the band from the vertical at the horizon, radians
    double gc_max_angle_azimuth_ = 0.0;  // azimuth of the band's highest point, radians [0, 2 pi)
    double gc_angle_ = 0.0;              // gc_max_angle_ signed by the side of the highest point
};

}  // namespace ephemeris
