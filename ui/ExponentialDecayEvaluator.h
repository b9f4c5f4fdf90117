#pragma once
// A fast start that eases out: (1 - e^(-c t)) / (1 - e^(-c)); the flings use coefficient 6.
#include "ui/Evaluate.h"

namespace skyvela {

class ExponentialDecayEvaluator : public Evaluate {
public:
    explicit ExponentialDecayEvaluator(double coefficient);
    double evaluateAt(double t) const override;

    double coeff() const { return coeff_; }
    double offset() const { return offset_; }
    double scale() const { return scale_; }

private:
    double coeff_;
    double offset_;  // e^(-c)
    double scale_;   // 1 / (1 - e^(-c))
};

}  // namespace skyvela
