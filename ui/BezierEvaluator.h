#pragma once
// A cubic Bézier ease from 0 to 1 with two inner control values.
#include "ui/Evaluate.h"

namespace skyvela {

class BezierEvaluator : public Evaluate {
public:
    BezierEvaluator(double first, double second) : firstControlPoint(first), secondControlPoint(second) {}
    double evaluateAt(double t) const override;

    double firstControlPoint;
    double secondControlPoint;
};

}  // namespace skyvela
