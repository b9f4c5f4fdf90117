/*
 * Computes the small fraction shown for a sensor's proportion and the rectangle of the hole, from
 * their arguments alone.
 */
#include "planner/calculators/DroneFootprintGeometry.h"

#include <algorithm>
#include <cmath>

namespace skyvela {

AspectRatio rationalApproximation(float x, float precision) {
    if (!std::isfinite(x) || x <= 0) return {0, 1};
    float a = std::floor(x);
    long num = static_cast<long>(a), den = 1, prevNum = 1, prevDen = 0;
    // The allowed remainder grows with den², which keeps fractions small. For 1.5 and precision
    // 0.1 the remainder 0.5 exceeds 0.1, x becomes 2, and the step gives 3/2 with remainder 0.
    for (int i = 0; i < 16 && x - a > precision * static_cast<float>(den * den); ++i) {
        x = 1.0f / (x - a);
        if (!std::isfinite(x)) break;
        a = std::floor(x);
        const long ai = static_cast<long>(a);
        const long n = ai * num + prevNum, d = ai * den + prevDen;
        prevNum = num;
        prevDen = den;
        num = n;
        den = d;
        if (num > 100000 || den > 100000) break;
    }
    return {static_cast<int>(num), static_cast<int>(den)};
}

AspectRatio sensorAspectRatio(float w, float h) {
    // Written as !(w > 0) so that NaN is refused too.
    if (!(w > 0) || !(h > 0)) return {0, 1};
    const AspectRatio r = rationalApproximation(std::max(w, h) / std::min(w, h), 0.1f);
    return w < h ? AspectRatio{r.den, r.num} : r;
}

platform::Rect droneHoleRect(platform::Size size, double left, double top, double bottom, double r,
                             DroneHoleLayout layout) {
    const double W = size.width, H = size.height;
    const double ha = H - 2 * layout.topMargin - top;
    const double wa = W - 2 * layout.sideMargin;
    double width, height;
    if (!(r > 0) || !std::isfinite(r)) r = 1;
    // The tighter side decides. A 400 x 800 view without insets, default margins and r = 1.5 has
    // ha = 640 and wa = 372, so the hole is 372 x 248 at (14, 276).
    if (ha < wa / r) {
        height = ha;
        width = ha * r;
    } else {
        width = wa;
        height = wa / r;
    }
    const double x = left + (W - left - width) / 2;
    const double y = top - bottom + (H - top - height) / 2;
    return platform::Rect(x, y, width, height);
}

}  // namespace skyvela
