#include "photo/NightModel.h"

#include <cmath>

namespace skyvela {

namespace {
// The sky's turn in degrees per hour: 360 degrees per sidereal day.
constexpr double kSiderealDegreesPerHour = 15.041068446642305;
}  // namespace

bool NightModel::calculateAngleFromExposureTime() {
    const float angle = static_cast<float>(kSiderealDegreesPerHour * exposureTime_ / 3600.0);
    if (!std::isfinite(angle)) return false;
    angle_ = angle;
    return true;
}

bool NightModel::calculateExposureTimeFromAngle() {
    const float seconds = static_cast<float>(angle_ * 3600.0 / kSiderealDegreesPerHour);
    if (!std::isfinite(seconds)) return false;
    exposureTime_ = seconds;
    return true;
}

}  // namespace skyvela
