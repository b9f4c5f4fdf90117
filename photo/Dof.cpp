#include "photo/Dof.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace skyvela {

namespace {

std::optional<float> finiteOrNothing(float value) {
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// Real roots of c3·x³ + c2·x² + c1·x + c0 (c3 not 0), each refined by one Newton step.
std::vector<double> cubicRoots(double c0, double c1, double c2, double c3) {
    const double a = (c2 / c3) / 3.0;
    const double q = (c1 / c3) / 3.0 - a * a;
    const double q3 = q * q * q;
    const double r = -(2.0 * a * a * a + (c0 - c1 * a) / c3) / 2.0;
    std::vector<double> roots;
    if (q3 + r * r < 0) {
        const double theta = std::acos(std::clamp(r / std::sqrt(-q3), -1.0, 1.0));
        const double m = 2.0 * std::pow(-q3, 1.0 / 6.0);
        for (int k = 0; k < 3; ++k) roots.push_back(m * std::cos((theta + 2.0 * M_PI * k) / 3.0) - a);
        std::sort(roots.begin(), roots.end());
    } else {
        const double s = std::sqrt(q3 + r * r);
        auto signedCubeRoot = [](double v) { return std::copysign(std::pow(std::fabs(v), 1.0 / 3.0), v); };
        roots.push_back(signedCubeRoot(r + s) + signedCubeRoot(r - s) - a);
    }
    for (double& x : roots) {
        const double p = ((c3 * x + c2) * x + c1) * x + c0;
        const double dp = (3.0 * c3 * x + 2.0 * c2) * x + c1;
        if (dp != 0) x = x - p / dp;
    }
    return roots;
}

struct QuarticRoots {
    std::array<double, 4> realParts{};  // real roots first, then the real parts of complex pairs
    int realCount = 0;
};

// Ferrari's method for a4·x⁴ + a3·x³ + a2·x² + a1·x + a0 (a4 not 0).
QuarticRoots quarticRoots(double a0, double a1, double a2, double a3, double a4) {
    const double p = (8 * a4 * a2 - 3 * a3 * a3) / (8 * a4 * a4);
    const double q = (a3 * a3 * a3 - 4 * a4 * a3 * a2 + 8 * a4 * a4 * a1) / (8 * a4 * a4 * a4);
    const double r = (256 * a4 * a4 * a4 * a0 - 64 * a4 * a4 * a3 * a1 + 16 * a4 * a3 * a3 * a2 - 3 * a3 * a3 * a3 * a3) /
                     (256 * a4 * a4 * a4 * a4);
    double l = -1e99;
    for (double root : cubicRoots(4 * p * r - q * q, -8 * r, -4 * p, 8)) l = std::max(l, root);

    const double m2 = 2 * l - p;
    const double m = std::sqrt(m2);
    const double k = q / (2 * m);
    const double d1 = m2 - 4 * (l + k);
    const double d2 = m2 - 4 * (l - k);
    QuarticRoots out;
    if (d1 >= 0 && d2 >= 0) {
        out.realParts = {(m + std::sqrt(d1)) / 2, (m - std::sqrt(d1)) / 2, (std::sqrt(d2) - m) / 2, (-m - std::sqrt(d2)) / 2};
        out.realCount = 4;
    } else if (d1 >= 0) {
        out.realParts = {(m + std::sqrt(d1)) / 2, (m - std::sqrt(d1)) / 2, -m / 2, -m / 2};
        out.realCount = 2;
    } else if (d2 >= 0) {
        out.realParts = {(std::sqrt(d2) - m) / 2, (-m - std::sqrt(d2)) / 2, m / 2, m / 2};
        out.realCount = 2;
    } else {
        out.realParts = {-m / 2, -m / 2, m / 2, m / 2};
        out.realCount = 0;
    }
    const double shift = a3 / (4 * a4);
    for (double& x : out.realParts) x -= shift;
    return out;
}

}  // namespace

Dof::Dof(float focalLength, const Aperture& aperture, float subjectDistance, float teleconverter1, float teleconverter2,
         float circleOfConfusion) {
    setFocalLength(focalLength);
    setAperture(aperture);
    setSubjectDistance(subjectDistance);
    setTeleconverter1(teleconverter1);
    setTeleconverter2(teleconverter2);
    setCircleOfConfusion(circleOfConfusion);
    calculateDOFValues();
}

float Dof::hyperfocalFactor() const {
    const double f = teleconverter() * focalLength_;
    return static_cast<float>((f * f) / (aperture_.value() * static_cast<double>(circleOfConfusion_)));
}

bool Dof::calculateDOFValues() {
    const float t = teleconverter();
    const float ft = focalLength_ * t;
    const float s = subjectDistance_;
    if (!(ft > 0 && aperture_.value() > 0 && circleOfConfusion_ > 0) || !std::isfinite(ft) || !std::isfinite(s) ||
        !std::isfinite(aperture_.value()))
        return false;

    const float h = hyperfocalFactor();
    const float hyperfocal = std::fma(focalLength_, t, h);
    float nearLimit = (s * h) / ((s - ft) + h);
    float farLimit = std::fabs(static_cast<double>(hyperfocal) - static_cast<double>(s)) < 0.01
                         ? -1.0f
                         : (s * h) / (h - (s - ft));
    if (farLimit > 0 && farLimit < nearLimit) nearLimit = farLimit = s;
    if (!std::isfinite(hyperfocal) || !std::isfinite(nearLimit) || !std::isfinite(farLimit)) return false;

    hyperfocal_ = hyperfocal;
    dofNearLimit_ = nearLimit;
    dofFarLimit_ = farLimit;
    inverseDepthOfField_ = depthOfField();
    return true;
}

void Dof::clearResults() {
    hyperfocal_ = dofNearLimit_ = dofFarLimit_ = inverseDepthOfField_ = std::numeric_limits<float>::quiet_NaN();
}

float Dof::quadraticSolverForA(float a, float b, float c) {
    const float fourAC = -4.0f * a * c;
    const double d = std::sqrt(static_cast<double>(b) * static_cast<double>(b) + static_cast<double>(fourAC));
    const float twoA = 2.0f * a;
    const float x1 = static_cast<float>((d - b) / twoA);
    const float x2 = static_cast<float>((-static_cast<double>(b) - d) / twoA);
    return x1 < 0 ? x2 : x1;
}

std::optional<float> Dof::calculateSubjectDistanceForDOF(float x) const {
    const float h = hyperfocalFactor();
    const float t = teleconverter();
    const float f = focalLength_;
    const float bigF = t * f;
    const float a = 2.0f * h / x + 1.0f;
    const float b = -2.0f * f * t - t * f * 2.0f * h / x;
    const float c = static_cast<float>(static_cast<double>(bigF) * bigF - static_cast<double>(h) * h);
    return finiteOrNothing(quadraticSolverForA(a, b, c));
}

std::optional<float> Dof::calculateSubjectDistanceForDOFNearLimit(float x) const {
    const float h = hyperfocalFactor();
    const float t = teleconverter();
    return finiteOrNothing((x * h - t * focalLength_ * x) / (h - x));
}

std::optional<float> Dof::calculateSubjectDistanceForDOFFarLimit(float x) const {
    const float h = hyperfocalFactor();
    const float t = teleconverter();
    return finiteOrNothing((x * h + t * focalLength_ * x) / (h + x));
}

std::optional<float> Dof::calculateFocalLengthForHyperfocal(float x) const {
    const double n = aperture_.value();
    const double c = circleOfConfusion_;
    const float bigF = quadraticSolverForA(1.0f, static_cast<float>(n * c), static_cast<float>(-n * x * c));
    return finiteOrNothing(bigF / teleconverter());
}

std::optional<float> Dof::calculateFocalLengthForHyperfocalNearLimit(float x) const {
    return calculateFocalLengthForHyperfocal(2.0f * x);
}

std::optional<float> Dof::calculateFocalLengthForDOF(float x) const {
    const double b = aperture_.value() * static_cast<double>(circleOfConfusion_);
    const double s = subjectDistance_;
    const double twoS = 2.0f * subjectDistance_;
    const double twoXS = 2.0f * x * subjectDistance_;
    const double xd = x;
    if (!(b > 0) || !std::isfinite(b)) return std::nullopt;
    const double a4 = xd / (b * b);
    if (a4 == 0) return -1.0f;
    const QuarticRoots roots = quarticRoots(-xd * s * s, twoXS, -(twoS * s / b + xd), twoS / b, a4);
    if (roots.realCount == 0) return -1.0f;
    double largest = -1;
    for (double part : roots.realParts)
        if (part > largest) largest = part;
    return finiteOrNothing(static_cast<float>(largest / teleconverter()));
}

std::optional<float> Dof::calculateFocalLengthForDOFNearLimit(float x) const {
    const double nc = aperture_.value() * static_cast<double>(circleOfConfusion_);
    const float s = subjectDistance_;
    const float a = static_cast<float>((s - x) / nc);
    return finiteOrNothing(quadraticSolverForA(a, x, -x * s) / teleconverter());
}

std::optional<float> Dof::calculateFocalLengthForDOFFarLimit(float x) const {
    const double nc = aperture_.value() * static_cast<double>(circleOfConfusion_);
    const float s = subjectDistance_;
    const float a = static_cast<float>((s - x) / nc);
    return finiteOrNothing(quadraticSolverForA(a, -x, s * x) / teleconverter());
}

namespace {
// N = F² / divisor, F² and the division in double.
float apertureFrom(float bigF, float divisor) {
    return static_cast<float>((static_cast<double>(bigF) * bigF) / static_cast<double>(divisor));
}
}  // namespace

std::optional<float> Dof::calculateApertureForHyperfocal(float x) const {
    const float ft = focalLength_ * teleconverter();
    return finiteOrNothing(apertureFrom(teleconverter() * focalLength_, circleOfConfusion_ * (x - ft)));
}

std::optional<float> Dof::calculateApertureForHyperfocalNearLimit(float x) const {
    return calculateApertureForHyperfocal(2.0f * x);
}

std::optional<float> Dof::calculateApertureForDOF(float x) const {
    const float t = teleconverter();
    const float f = focalLength_;
    const float s = subjectDistance_;
    const float ft = f * t;
    const float b = static_cast<float>(-2.0 * s * s + static_cast<double>(t * (2.0f * s * f)));
    const double offset = s - ft;
    const float c = static_cast<float>(offset * offset * -static_cast<double>(x));
    const float h = quadraticSolverForA(x, b, c);
    return finiteOrNothing(apertureFrom(t * f, h * circleOfConfusion_));
}

std::optional<float> Dof::calculateApertureForDOFNearLimit(float x) const {
    const float t = teleconverter();
    const float s = subjectDistance_;
    const float h = ((s - focalLength_ * t) * x) / (s - x);
    return finiteOrNothing(apertureFrom(t * focalLength_, circleOfConfusion_ * h));
}

std::optional<float> Dof::calculateApertureForDOFFarLimit(float x) const {
    const float t = teleconverter();
    const float s = subjectDistance_;
    const float h = -(x * (s - focalLength_ * t)) / (s - x);
    return finiteOrNothing(apertureFrom(t * focalLength_, circleOfConfusion_ * h));
}

}  // namespace skyvela
