#pragma once
// The moon as a body seen by one observer: geocentric ecliptic position of date in two
// precisions, sine of the horizontal parallax and semidiameter, and the geometry of its lit
// part (MoonPhase).
#include "core/astro/EkPlanet.h"
#include "core/astro/MoonPhase.h"

namespace ephemeris {

class EkMoon : public EkPlanet {
public:
    explicit EkMoon(const EkPosition& observer);
    ~EkMoon() override = default;

    // Ecliptic vector of date (longitude, latitude, distance in km) for T (Julian centuries of
    // dynamical time from J2000): the lunar theory of EkBrownLunarPerturbation when high,
    // otherwise the short series.
    Vector3D GetEclipticPosition(double T, bool highPrecision) override;
    // Short series (about 1 arcminute) with the fixed mean distance 384388.55 km.
    static Vector3D GetEclipticPositionLowPrecision(double T);

    // 6378.137 km over the distance in km.
    double CalculateSinPi(double distance) override;
    // asin(moon radius / Earth radius · sine of the parallax), degrees.
    double CalculateSemidiameterAtUnitDistance(double sinPi, double distance) override;

    // The lit part from the ecliptic_ and equatorial_ fields of this moon's kind of body and of
    // a sun computed for the same instant and observer, and the moon's hour angle (radians).
    // The observer's latitude is this moon's.
    void CalculatePhase(Vector3D* moonEcliptic, Vector3D* moonEquatorial, Vector3D* sunEcliptic,
                        Vector3D* sunEquatorial, double moonHourAngle, MoonPhase* result) const;
};

}  // namespace ephemeris
