#include <cmath>

#include "ui/BezierEvaluator.h"
#include "ui/ExponentialDecayEvaluator.h"
#include "ui/SecondOrderResponseEvaluator.h"

namespace skyvela {

double BezierEvaluator::evaluateAt(double t) const {
    double u = 1.0 - t;
    return 3.0 * u * u * t * firstControlPoint + 3.0 * u * t * t * secondControlPoint + t * t * t;
}

ExponentialDecayEvaluator::ExponentialDecayEvaluator(double coefficient)
    : coeff_(coefficient), offset_(std::exp(-coefficient)), scale_(1.0 / (1.0 - std::exp(-coefficient))) {}

double ExponentialDecayEvaluator::evaluateAt(double t) const {
    return 1.0 - scale_ * (std::exp(-coeff_ * t) - offset_);
}

double SecondOrderResponseEvaluator::evaluateAt(double t) const {
    double s = std::sqrt(1.0 - zeta * zeta);
    double phi = std::atan(s / zeta);
    return 1.0 - (1.0 / s) * std::exp(-zeta * omega * t) * std::sin(s * omega * t + phi);
}

}  // namespace skyvela
