#pragma once
// A fixed point of the sky given by right ascension and declination (J2000 values used as mean
// coordinates of date: only nutation is applied), such as a meteor radiant. No parallax, no size.
#include "core/astro/EkPlanet.h"

namespace ephemeris {

class EkStar : public EkPlanet {
public:
    EkStar(const EkPosition& observer, double rightAscension, double declination)
        : EkPlanet(observer), ra_(rightAscension), dec_(declination) {}
    ~EkStar() override = default;

    // Replaces the right ascension and declination (radians).
    void SetEquatorialPosition(double rightAscension, double declination) {
        ra_ = rightAscension;
        dec_ = declination;
    }

    Vector3D GetEclipticPosition(double T, bool highPrecision) override;
    // True equatorial unit vector of date; the precision flag is ignored.
    Vector3D GetEquatorialPosition(double mjd, double deltaT, bool highPrecision) override;
    double CalculateSinPi(double distance) override;
    double CalculateSemidiameterAtUnitDistance(double sinPi, double distance) override;

    double ra_;   // radians
    double dec_;  // radians
};

// Equatorial position of date of a fixed point (right ascension and declination in radians):
// stores the obliquity, the nutation and the mean direction in the body, returns the true one.
Vector3D FixedPointEquatorialPosition(EkPlanet& body, double rightAscension, double declination, double mjd,
                                      double deltaT);

}  // namespace ephemeris
