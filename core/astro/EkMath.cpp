#include "core/astro/EkMath.h"

#include <cmath>

namespace ephemeris {

double NormalizeAngle(double x) {
    while (x < -180.0 || x > 180.0) {
        x = std::fmod(x, 360.0);
        if (x > 180.0) {
            x -= 360.0;
        } else if (x < -180.0) {
            x += 360.0;
        }
    }
    return x;
}

void AdditionTheorem(double c1, double s1, double c2, double s2, double* c, double* s) {
    *c = c1 * c2 - s1 * s2;
    *s = s1 * c2 + c1 * s2;
}

void QuadraticInterpolation(double y_minus, double y_0, double y_plus, double* xe, double* ye, double* root1,
                            double* root2, int* n) {
    *n = 0;
    const double a = 0.5 * (y_plus + y_minus) - y_0;
    const double b = 0.5 * (y_plus - y_minus);
    const double c = y_0;
    *xe = -b / (2.0 * a);
    *ye = (a * *xe + b) * *xe + c;
    const double d = b * b - 4.0 * a * c;
    if (d >= 0.0) {
        const double dx = 0.5 * std::sqrt(d) / std::fabs(a);
        *root1 = *xe - dx;
        *root2 = *xe + dx;
        if (std::fabs(*root1) <= 1.0) ++*n;
        if (std::fabs(*root2) <= 1.0) ++*n;
        if (*root1 < -1.0) *root1 = *root2;
    }
}

double AngularDistance(double az1, double el1, double az2, double el2) {
    const double a1 = az1 * kDegreesToRadians;
    const double e1 = el1 * kDegreesToRadians;
    const double a2 = az2 * kDegreesToRadians;
    const double e2 = el2 * kDegreesToRadians;
    const double sde = std::sin(0.5 * (e1 - e2));
    const double sda = std::sin(0.5 * (a1 - a2));
    return 2.0 * std::asin(std::sqrt(sde * sde + std::cos(e1) * std::cos(e2) * sda * sda));
}

double AngleDifference(double a, double b) {
    return std::fmod(std::fmod(a - b, 360.0) + 540.0, 360.0) - 180.0;
}

double Modulo2Pi(double x) {
    double v = std::fmod(x, kTwoPi);
    if (v < 0.0) v += kTwoPi;
    if (v >= kTwoPi) v = 0.0;
    return v;
}

}  // namespace ephemeris
