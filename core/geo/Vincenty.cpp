#include "core/geo/Vincenty.h"

#include <algorithm>
#include <cmath>

namespace skyvela::vincenty {
namespace {

constexpr double kTwoPi = 2.0 * M_PI;

double coefficientA(double u2) { return 1.0 + u2 / 16384.0 * (4096.0 + u2 * (-768.0 + u2 * (320.0 - 175.0 * u2))); }
double coefficientB(double u2) { return u2 / 1024.0 * (256.0 + u2 * (-128.0 + u2 * (74.0 - 47.0 * u2))); }

double deltaSigma(double B, double sinSigma, double cosSigma, double cos2SigmaM) {
    const double c2 = cos2SigmaM * cos2SigmaM;
    return B * sinSigma *
           (cos2SigmaM + B / 4.0 *
                             (cosSigma * (-1.0 + 2.0 * c2) -
                              B / 6.0 * cos2SigmaM * (-3.0 + 4.0 * sinSigma * sinSigma) * (-3.0 + 4.0 * c2)));
}

}  // namespace

InverseSolution inverse(double a, double f, double phi1, double lambda1, double phi2, double lambda2) {
    const double b = a * (1.0 - f);
    const double U1 = std::atan((1.0 - f) * std::tan(phi1));
    const double U2 = std::atan((1.0 - f) * std::tan(phi2));
    const double sinU1 = std::sin(U1), cosU1 = std::cos(U1);
    const double sinU2 = std::sin(U2), cosU2 = std::cos(U2);
    const double omega = lambda2 - lambda1;

    double lambda = omega;
    double sigma = 0, sinSigma = 0, cosSigma = 0, cos2Alpha = 0, cos2SigmaM = 0;
    bool converged = false;
    for (int round = 0; round < 20; ++round) {
        const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
        const double t1 = cosU2 * sinLambda;
        const double t2 = cosU1 * sinU2 - sinU1 * cosU2 * cosLambda;
        const double sin2Sigma = t1 * t1 + t2 * t2;
        sinSigma = std::sqrt(sin2Sigma);
        cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        sigma = std::atan2(sinSigma, cosSigma);
        // Rounding can carry |sin α| a hair past 1 near the antipode.
        const double sinAlpha = sin2Sigma == 0.0 ? 0.0 : std::clamp(cosU1 * cosU2 * sinLambda / sinSigma, -1.0, 1.0);
        const double cosAlpha = std::cos(std::asin(sinAlpha));
        cos2Alpha = cosAlpha * cosAlpha;
        cos2SigmaM = cos2Alpha == 0.0 ? 0.0 : cosSigma - 2.0 * sinU1 * sinU2 / cos2Alpha;
        const double C = f / 16.0 * cos2Alpha * (4.0 + f * (4.0 - 3.0 * cos2Alpha));
        const double next =
            omega + (1.0 - C) * f * sinAlpha *
                        (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1.0 + 2.0 * cos2SigmaM * cos2SigmaM)));
        // With no longitude difference the ratio is 0/0 and never settles.
        if (round >= 2 && std::fabs((next - lambda) / next) < 1e-13) converged = true;
        lambda = next;
        if (converged) break;
    }

    const double u2 = cos2Alpha * (a * a - b * b) / (b * b);
    const double A = coefficientA(u2);
    const double B = coefficientB(u2);
    InverseSolution out;
    out.distance = b * A * (sigma - deltaSigma(B, sinSigma, cosSigma, cos2SigmaM));
    out.converged = converged;

    double alpha1, alpha2;
    if (converged) {
        const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
        alpha1 = std::atan2(cosU2 * sinLambda, cosU1 * sinU2 - sinU1 * cosU2 * cosLambda);
        alpha2 = std::atan2(cosU1 * sinLambda, -sinU1 * cosU2 + cosU1 * sinU2 * cosLambda) + M_PI;
        if (alpha1 < 0) alpha1 += kTwoPi;
        if (alpha2 < 0) alpha2 += kTwoPi;
    } else if (phi1 > phi2) {
        alpha1 = M_PI;
        alpha2 = 0.0;
    } else if (phi1 < phi2) {
        alpha1 = 0.0;
        alpha2 = M_PI;
    } else {
        // The same place (or an undecided antipodal pair on one parallel): no direction.
        alpha1 = 0.0;
        alpha2 = 0.0;
    }
    if (alpha1 >= kTwoPi) alpha1 -= kTwoPi;
    if (alpha2 >= kTwoPi) alpha2 -= kTwoPi;
    out.startAzimuth = alpha1;
    out.endAzimuth = alpha2;
    return out;
}

DirectSolution direct(double a, double b, double f, double phi1, double lambda1, double alpha1, double s) {
    const double sinAlpha1 = std::sin(alpha1), cosAlpha1 = std::cos(alpha1);
    const double tanU1 = (1.0 - f) * std::tan(phi1);
    const double U1 = std::atan(tanU1);
    const double sinU1 = std::sin(U1), cosU1 = std::cos(U1);
    const double sigma1 = std::atan2(tanU1, cosAlpha1);
    const double sinAlpha = cosU1 * sinAlpha1;
    const double cos2Alpha = 1.0 - sinAlpha * sinAlpha;
    const double u2 = cos2Alpha * (a * a - b * b) / (b * b);
    const double A = coefficientA(u2);
    const double B = coefficientB(u2);

    const double first = s / (b * A);
    double sigma = first;
    double next = first, sinSigma = 0, cosSigma = 0, cos2SigmaM = 0;
    DirectSolution out;
    for (int round = 0; round < 100; ++round) {
        cos2SigmaM = std::cos(2.0 * sigma1 + sigma);
        sinSigma = std::sin(sigma);
        cosSigma = std::cos(sigma);
        next = first + deltaSigma(B, sinSigma, cosSigma, cos2SigmaM);
        if (std::fabs(next - sigma) <= 1e-12) {
            out.converged = true;
            break;
        }
        sigma = next;
    }
    if (!out.converged) return out;

    const double t = sinU1 * sinSigma - cosU1 * cosSigma * cosAlpha1;
    out.latitude = std::atan2(sinU1 * cosSigma + cosU1 * sinSigma * cosAlpha1,
                              (1.0 - f) * std::sqrt(sinAlpha * sinAlpha + t * t));
    const double lambda = std::atan2(sinSigma * sinAlpha1, cosU1 * cosSigma - sinU1 * sinSigma * cosAlpha1);
    const double C = f / 16.0 * cos2Alpha * (4.0 + f * (4.0 - 3.0 * cos2Alpha));
    const double L =
        lambda - (1.0 - C) * f * sinAlpha *
                     (next + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1.0 + 2.0 * cos2SigmaM * cos2SigmaM)));
    out.longitude = std::fmod(lambda1 + L + 3.0 * M_PI, kTwoPi) - M_PI;
    return out;
}

}  // namespace skyvela::vincenty
