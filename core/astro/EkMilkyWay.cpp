#include "core/astro/EkMilkyWay.h"

#include <cmath>

#include "core/astro/EkDateTime.h"
#include "core/astro/EkMath.h"
#include "core/astro/EkStar.h"

namespace ephemeris {

namespace {

// Galactic centre and north galactic pole, J2000, degrees.
constexpr double kCentreRa = 266.40;
constexpr double kCentreDec = -28.94;
constexpr double kPoleRa = 192.85;
constexpr double kPoleDec = 27.13;

Vector3D HorizontalUnit(double azimuthDeg, double elevationDeg) {
    const double a = azimuthDeg * kDegreesToRadians;
    const double e = elevationDeg * kDegreesToRadians;
    return Vector3D(std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e));
}

}  // namespace

Vector3D EkMilkyWay::GetEclipticPosition(double, bool) {
    return Vector3D();
}

Vector3D EkMilkyWay::GetEquatorialPosition(double mjd, double deltaT, bool) {
    return FixedPointEquatorialPosition(*this, kCentreRa * kDegreesToRadians, kCentreDec * kDegreesToRadians, mjd,
                                        deltaT);
}

double EkMilkyWay::CalculateSinPi(double) {
    return 0.0;
}

double EkMilkyWay::CalculateSemidiameterAtUnitDistance(double, double) {
    return 0.0;
}

void EkMilkyWay::FindRiseSet(double mjd0, double deltaT, double dawn, double dusk, double* rise, double* set,
                             double* visibleFrom, double* visibleTo) {
    FindEvents(kRiseSet, mjd0, deltaT, rise, set);
    // Rises only after the night has ended.
    if (dawn < *rise && *rise < *set) *rise = *set = kAlwaysBelow;
    // Up at the start of the night: it sets (an instant) before it rises, or sets without rising.
    // A missing set (kNoEvent) means the centre rose and stays up, not that it was up at dusk.
    if (IsEventInstant(*set) && (*set < *rise || *rise == kNoEvent)) *rise = mjd0;
    FindVisibleFromTo(*rise, *set, dawn, dusk, visibleFrom, visibleTo);
}

void EkMilkyWay::FindVisibleFromTo(double a, double b, double c, double d, double* from, double* to) {
    // No astronomical night, or the centre never rises.
    if (d == kNoEvent || c == kAlwaysAbove || d == kAlwaysAbove || a == kAlwaysBelow) {
        *from = *to = kAlwaysBelow;
        return;
    }
    // Circumpolar: up all night.
    if (a == kAlwaysAbove) {
        *from = d;
        *to = c;
        return;
    }
    // Up at dusk when it sets without rising, or sets before it rises; up at dawn when no set
    // follows the rise within the window.
    const bool upAtDusk = a == kNoEvent || (IsEventInstant(b) && a > b);
    const bool upAtDawn = b == kNoEvent;
    if (!upAtDusk && a > c) {
        *from = *to = kAlwaysBelow;
        return;
    }
    *from = upAtDusk ? d : a;
    *to = (upAtDawn || b > c) ? c : b;
}

double EkMilkyWay::CalculateMilkyWayPosition(double mjd, double deltaT, Vector3D* gc, Vector3D* east,
                                             double* maxAngle, double* maxAngleAzimuth, double* gcAngle) {
    const double T = (mjd + deltaT - kMjdJ2000) / kDaysPerJulianCentury;
    EclipticToEquatorialMatrix(T);
    const Matrix3D nutation = NutationMatrix(T);
    Vector3D centre = nutation * Vector3D(EkPolar(kCentreRa * kDegreesToRadians, kCentreDec * kDegreesToRadians, 1.0));
    Vector3D pole = nutation * Vector3D(EkPolar(kPoleRa * kDegreesToRadians, kPoleDec * kDegreesToRadians, 1.0));
    const double gast = CalculateApparentSiderealTime(mjd);

    // The pole first, so that hour_angle_ is left as the centre's.
    double h = 0.0, d = 0.0, sd = 0.0;
    EquatorialToTopocentricCoordinates(gast, &pole, &h, &d, &sd);
    EkPolar poleHorizontal = TopocentricToHorizontalCoordinates(h, d, 1.0);
    poleHorizontal.elevation_ = TrueToApparentElevation(poleHorizontal.elevation_, observer_.altitude_, observer_.height_);

    equatorial_ = centre;
    EquatorialToTopocentricCoordinates(gast, &centre, &h, &d, &sd);
    horizontal_ = TopocentricToHorizontalCoordinates(h, d, 1.0);
    horizontal_.elevation_ = TrueToApparentElevation(horizontal_.elevation_, observer_.altitude_, observer_.height_);
    semidiameter_ = sd;

    const Vector3D G = HorizontalUnit(horizontal_.azimuth_, horizontal_.elevation_);
    const Vector3D P = HorizontalUnit(poleHorizontal.azimuth_, poleHorizontal.elevation_);
    const Vector3D E = Cross(G, P);
    *gc = G;
    *east = E;

    // The band is G cos t + E sin t; it meets the horizon at t = angle and angle + pi.
    const float angle = std::atan2(static_cast<float>(-G[z]), static_cast<float>(E[z]));
    double f = static_cast<double>(angle) + kPi / 2.0;
    if (G[z] * std::cos(f) + E[z] * std::sin(f) < 0.0) f += kPi;
    const float highest = std::atan2(static_cast<float>(G[y] * std::cos(f) + E[y] * std::sin(f)),
                                     static_cast<float>(G[x] * std::cos(f) + E[x] * std::sin(f)));
    *maxAngleAzimuth = Modulo2Pi(static_cast<double>(highest));
    *maxAngle = std::fabs(std::acos(P[z] / P[r]) - kPi / 2.0);

    const double ca = std::cos(static_cast<double>(angle));
    const double sa = std::sin(static_cast<double>(angle));
    const double jc = Modulo2Pi(std::atan2(G[y] * ca + E[y] * sa, G[x] * ca + E[x] * sa));
    const double kc = Modulo2Pi(jc + kPi);
    const double centreAz = horizontal_.azimuth_;
    const double dj = std::fabs(AngleDifference(jc * kRadiansToDegrees, centreAz));
    const double dk = std::fabs(AngleDifference(kc * kRadiansToDegrees, centreAz));
    const double crossing = dj < dk ? jc : kc;
    const double difference = AngleDifference(*maxAngleAzimuth * kRadiansToDegrees, crossing * kRadiansToDegrees);
    *gcAngle = difference < 0.0 ? -*maxAngle : *maxAngle;
    return difference;
}

}  // namespace ephemeris
