#pragma once
// The sun as a body seen by an observer: geocentric ecliptic position of date (astronomical
// units) in two precisions, parallax and semidiameter, the instants of the equinoxes and
// solstices, and the outlines on the Earth where the sun stands at a given altitude.
#include "core/astro/EkDateTime.h"
#include "core/astro/EkPlanet.h"

namespace ephemeris {

class EkSun : public EkPlanet {
public:
    explicit EkSun(const EkPosition& observer) : EkPlanet(observer) {}
    ~EkSun() override = default;

    // (longitude, latitude, distance) of date; high: series with planetary perturbations
    // (about 1 arcsecond), low: short series (about 1 arcminute).
    Vector3D GetEclipticPosition(double T, bool highPrecision) override;
    Vector3D GetEclipticPositionLowPrecision(double T);
    double CalculateSinPi(double distance) override;
    double CalculateSemidiameterAtUnitDistance(double sinPi, double distance) override;

    // Instant of an equinox or solstice of a year: kind 0 March equinox, 1 June solstice,
    // 2 September equinox, 3 December solstice: the mean event and its periodic terms, then the
    // instant at which the sun's apparent longitude is a multiple of 90 degrees (the Earth's
    // series), in dynamical time; the UT instant is written (delta T taken off). Another kind, or a year outside -2000 to 6000 (or NaN),
    // sets year, month and day to -1 and leaves the rest alone.
    static void EquinoxSolstice(int kind, EkDateTime* dateTime, double year);

    // Fills points (latitude, longitude pairs in degrees; longitude in (-180, 180]) with the
    // outline of the places where the sun stands at an altitude in degrees (0 means -0.8) for
    // the instant of the last position calculation. Writes exactly pointCount points, spaced
    // evenly in bearing; a count of 0 or less writes nothing.
    void CalculateTerminator(double* points, int pointCount, double altitude);
};

}  // namespace ephemeris
