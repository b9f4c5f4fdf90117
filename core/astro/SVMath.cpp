#include "core/astro/SVMath.h"

#include <cmath>

namespace skyvela {

namespace {
constexpr double kPi = 3.141592653589793;
}

double SVMath::setRange(double x, double range) {
    return x - std::floor(x / range) * range;
}

double SVMath::degreesToRadians(double degrees) {
    return degrees * kPi / 180.0;
}

double SVMath::radiansToDegrees(double radians) {
    return radians * 180.0 / kPi;
}

}  // namespace skyvela
