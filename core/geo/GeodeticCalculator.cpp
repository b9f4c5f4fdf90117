#include "core/geo/GeodeticCalculator.h"

#include <algorithm>
#include <cmath>

#include "core/geo/Vincenty.h"

namespace skyvela {
namespace {

constexpr double kDegToRad = M_PI / 180.0;
constexpr double kRadToDeg = 180.0 / M_PI;

}  // namespace

GeodeticCurve GeodeticCalculator::geodeticCurveBetweenSource(platform::LocationCoordinate2D source,
                                                             double h1, platform::LocationCoordinate2D destination,
                                                             double h2) const {
    const double f = kFlattening;
    const double phi1 = source.latitude * kDegToRad, lambda1 = source.longitude * kDegToRad;
    const double phi2 = destination.latitude * kDegToRad, lambda2 = destination.longitude * kDegToRad;

    // The ellipsoid grown to the mean altitude of the two points.
    const double a = kSemiMajorAxis + (h1 + h2) / 2.0 * (1.0 + f * std::sin((phi1 + phi2) / 2.0));
    const auto solution = vincenty::inverse(a, f, phi1, lambda1, phi2, lambda2);
    const double s = solution.distance;
    const double dh = h2 - h1;
    const double distance = std::sqrt(s * s + dh * dh);

    double apparentElevation = 0.0;
    if (s > 0.0 && distance > 0.0) {
        const double e2 = kEccentricitySquared;
        const auto N = [&](double phi) { return a / std::sqrt(1.0 - e2 * std::sin(phi) * std::sin(phi)); };
        const double N1 = N(phi1), N2 = N(phi2);
        const double X1 = (N1 + h1) * std::cos(phi1) * std::cos(lambda1);
        const double Y1 = (N1 + h1) * std::cos(phi1) * std::sin(lambda1);
        const double Z1 = (N1 * (1.0 - e2) + h1) * std::sin(phi1);
        const double X2 = (N2 + h2) * std::cos(phi2) * std::cos(lambda2);
        const double Y2 = (N2 + h2) * std::cos(phi2) * std::sin(lambda2);
        const double Z2 = (N2 * (1.0 - e2) + h2) * std::sin(phi2);
        const double up = (Z2 - Z1) * std::sin(phi1) +
                          std::cos(phi1) * ((X2 - X1) * std::cos(lambda1) + (Y2 - Y1) * std::sin(lambda1));
        const double epsilon = std::asin(std::clamp(up / distance, -1.0, 1.0));
        const double sin2 = std::sin(phi1) * std::sin(phi1);
        const double M1 = a * (1.0 - e2) / std::pow(1.0 - e2 * sin2, 1.5);
        const double alpha1 = solution.startAzimuth;
        const double cosA = std::cos(alpha1), sinA = std::sin(alpha1);
        const double radius = N1 * M1 / (N1 * cosA * cosA + M1 * sinA * sinA);
        apparentElevation = (epsilon + s / (14.0 * radius)) * kRadToDeg;
    }
    return GeodeticCurve(solution.startAzimuth * kRadToDeg, solution.endAzimuth * kRadToDeg,
                         static_cast<float>(distance), apparentElevation);
}

double GeodeticCalculator::calculateEarthRadiusForLatitude(double latitude) const {
    constexpr double a = 6378137.0, b = 6356752.3142;
    constexpr double a2 = 40680631590769.0, b2 = 40408299984087.055;
    const double phi = latitude * kDegToRad;
    const double c = std::cos(phi), s = std::sin(phi);
    const double num = (a2 * c) * (a2 * c) + (b2 * s) * (b2 * s);
    const double den = (a * c) * (a * c) + (b * s) * (b * s);
    return std::sqrt(num / den);
}

double GeodeticCalculator::calculateHeightAboveTerrainWithPin2PinDistance(double d, double R, double elevation,
                                                                          double h1, double h2,
                                                                          double* distanceToObject) const {
    const double theta = d / R;
    const double eps = elevation * kDegToRad;
    const double E = (R + h1) * std::tan(theta);
    const double F = E * std::tan(eps);
    const double G = F * std::cos(theta) + std::sin(theta) * F / std::tan(M_PI / 2.0 - eps - theta);
    if (distanceToObject) *distanceToObject = (E + std::sin(theta) * G) / std::cos(eps);
    return (R + h1) / std::cos(theta) - h2 - R + G;
}

double GeodeticCalculator::calculateElevationAboveTerrainWithPin2PinDistance(double d, double R, double H,
                                                                             double h1, double h2) const {
    const double theta = d / R;
    const double K = H - h1 + h2 - ((R + h1) / std::cos(theta) - h1 - R);
    return std::atan(std::cos(theta) * K / (std::sin(theta) * K + (R + h1) * std::tan(theta))) * kRadToDeg;
}

}  // namespace skyvela
