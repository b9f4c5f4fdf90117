#pragma once
// Small angle helpers of the map tools and the meteor model.

namespace skyvela {

struct SVMath {
    // x folded into [0, range).
    static double setRange(double x, double range);
    static double degreesToRadians(double degrees);
    static double radiansToDegrees(double radians);
};

}  // namespace skyvela
