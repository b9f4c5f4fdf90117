#include "core/astro/EkStar.h"

#include "core/astro/EkDateTime.h"

namespace ephemeris {

Vector3D FixedPointEquatorialPosition(EkPlanet& body, double rightAscension, double declination, double mjd,
                                      double deltaT) {
    const double T = (mjd + deltaT - kMjdJ2000) / kDaysPerJulianCentury;
    body.EclipticToEquatorialMatrix(T);
    body.equatorial_ = Vector3D(EkPolar(rightAscension, declination, 1.0));
    return body.NutationMatrix(T) * body.equatorial_;
}

Vector3D EkStar::GetEclipticPosition(double, bool) {
    return Vector3D();
}

Vector3D EkStar::GetEquatorialPosition(double mjd, double deltaT, bool) {
    return FixedPointEquatorialPosition(*this, ra_, dec_, mjd, deltaT);
}

double EkStar::CalculateSinPi(double) {
    return 0.0;
}

double EkStar::CalculateSemidiameterAtUnitDistance(double, double) {
    return 0.0;
}

}  // namespace ephemeris
