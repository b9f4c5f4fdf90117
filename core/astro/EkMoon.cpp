#include "core/astro/EkMoon.h"

#include <algorithm>
#include <cmath>

#include "core/astro/EkBrownLunarPerturbation.h"
#include "core/astro/EkMath.h"

namespace ephemeris {
namespace {

constexpr double kMoonToEarthRadius = 0.2724933628738298;  // 1738 km / 6378.137 km
constexpr double kMeanDistanceKm = 384388.55145308975;
constexpr double kAstronomicalUnitKm = 149597870.0;

}  // namespace

EkMoon::EkMoon(const EkPosition& observer) : EkPlanet(observer) {}

Vector3D EkMoon::GetEclipticPosition(double T, bool highPrecision) {
    if (!highPrecision) return GetEclipticPositionLowPrecision(T);
    EkBrownLunarPerturbation theory;
    theory.Init(T);
    theory.Calculate();
    return Vector3D(EkPolar(theory.lambda(), theory.beta(), theory.dist()));
}

// The short lunar series of O. Montenbruck and T. Pfleger, "Astronomy on the Personal
// Computer", routine MINI_MOON.
Vector3D EkMoon::GetEclipticPositionLowPrecision(double T) {
    const double L0 = Frac(0.606433 + 1336.855225 * T);  // revolutions
    const double l = kTwoPi * Frac(0.374897 + 1325.552410 * T);
    const double ls = kTwoPi * Frac(0.993133 + 99.997361 * T);
    const double D = kTwoPi * Frac(0.827361 + 1236.853086 * T);
    const double F = kTwoPi * Frac(0.259086 + 1342.227825 * T);

    const double dL = 22640.0 * std::sin(l) - 4586.0 * std::sin(l - 2.0 * D) + 2370.0 * std::sin(2.0 * D) +
                      769.0 * std::sin(2.0 * l) - 668.0 * std::sin(ls) - 412.0 * std::sin(2.0 * F) -
                      212.0 * std::sin(2.0 * l - 2.0 * D) - 206.0 * std::sin(l + ls - 2.0 * D) +
                      192.0 * std::sin(l + 2.0 * D) - 165.0 * std::sin(ls - 2.0 * D) - 125.0 * std::sin(D) -
                      110.0 * std::sin(l + ls) + 148.0 * std::sin(l - ls) - 55.0 * std::sin(2.0 * F - 2.0 * D);
    const double longitude = kTwoPi * Frac(L0 + dL / 1296000.0);

    const double S = F + (dL + 412.0 * std::sin(2.0 * F) + 541.0 * std::sin(ls)) / kArcsecondsPerRadian;
    const double h = F - 2.0 * D;
    const double N = -526.0 * std::sin(h) + 44.0 * std::sin(l + h) - 31.0 * std::sin(h - l) -
                     23.0 * std::sin(ls + h) + 11.0 * std::sin(h - ls) - 25.0 * std::sin(F - 2.0 * l) +
                     21.0 * std::sin(F - l);
    const double latitude = (18520.0 * std::sin(S) + N) / kArcsecondsPerRadian;

    return Vector3D(EkPolar(longitude, latitude, kMeanDistanceKm));
}

double EkMoon::CalculateSinPi(double distance) { return kEarthRadiusKm / distance; }

double EkMoon::CalculateSemidiameterAtUnitDistance(double sinPi, double /*distance*/) {
    return std::asin(kMoonToEarthRadius * sinPi) * kRadiansToDegrees;
}

// Illuminated fraction and phase angle after J. Meeus, Astronomical Algorithms, chapter 48;
// position angle of the bright limb (chapter 48) and parallactic angle (chapter 14).
void EkMoon::CalculatePhase(Vector3D* moonEcliptic, Vector3D* moonEquatorial, Vector3D* sunEcliptic,
                            Vector3D* sunEquatorial, double moonHourAngle, MoonPhase* result) const {
    const double lambda = (*moonEcliptic)[phi];
    const double beta = (*moonEcliptic)[theta];
    const double delta = (*moonEcliptic)[r];
    const double alpha = (*moonEquatorial)[phi];
    const double declination = (*moonEquatorial)[theta];
    const double lambda0 = (*sunEcliptic)[phi];
    const double sunDistanceKm = (*sunEcliptic)[r] * kAstronomicalUnitKm;
    const double alpha0 = (*sunEquatorial)[phi];
    const double declination0 = (*sunEquatorial)[theta];

    const double cosPsi = std::cos(beta) * std::cos(lambda - lambda0);
    const double sinPsi = std::sqrt(std::max(0.0, 1.0 - cosPsi * cosPsi));
    const double i = std::atan2(sunDistanceKm * sinPsi, delta - sunDistanceKm * cosPsi);
    result->phase_ = (1.0 + std::cos(i)) / 2.0;
    result->phase_angle_ = std::fabs(i) * kRadiansToDegrees;

    const double H = moonHourAngle;
    const double latitude = observer_.latitude_ * kDegreesToRadians;
    double q = 0.0;
    if (!(H == 0.0 && latitude == 0.0)) {
        q = std::atan2(std::sin(H),
                       std::tan(latitude) * std::cos(declination) - std::sin(declination) * std::cos(H));
    }
    result->parallactic_angle_ = q;

    const double chi = Modulo2Pi(std::atan2(
        std::cos(declination0) * std::sin(alpha0 - alpha),
        std::sin(declination0) * std::cos(declination) -
            std::cos(declination0) * std::sin(declination) * std::cos(alpha0 - alpha)));
    // chi - q can reach past 2 pi when q is negative; fold it back into [0, 2 pi).
    result->zenith_angle_ = Modulo2Pi(chi - q);

    double elongation = lambda - lambda0;
    if (elongation < 0.0) elongation += kTwoPi;
    result->waxing_ = elongation >= 0.0 && elongation <= kPi;

    if (result->phase_ < 0.5) {
        result->moon_phase_type_ = result->waxing_ ? MoonPhaseType::WaxingCrescent : MoonPhaseType::WaningCrescent;
    } else {
        result->moon_phase_type_ = result->waxing_ ? MoonPhaseType::WaxingGibbous : MoonPhaseType::WaningGibbous;
    }
}

}  // namespace ephemeris
