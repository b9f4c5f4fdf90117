#pragma once
// A damped spring (0 < zeta < 1) that overshoots and settles; it does not reach exactly 1 at t = 1.
#include "ui/Evaluate.h"

namespace skyvela {

class SecondOrderResponseEvaluator : public Evaluate {
public:
    SecondOrderResponseEvaluator(double omega, double zeta) : omega(omega), zeta(zeta) {}
    double evaluateAt(double t) const override;

    double omega;
    double zeta;
};

}  // namespace skyvela
