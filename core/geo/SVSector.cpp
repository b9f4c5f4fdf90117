#include "core/geo/SVSector.h"

#include <algorithm>
#include <cmath>

namespace skyvela {

void SVSector::expand90WithStartAngle(double a, double b) {
    if (isEmpty()) {
        startAngle_ = static_cast<float>(a);
        angle_ = static_cast<float>(std::max(b - a, 0.0));
        return;
    }
    if (a > startAngle_ + angle_) {
        angle_ = static_cast<float>(b - startAngle_);
        return;
    }
    if (a < startAngle_) {
        angle_ = static_cast<float>(angle_ + (startAngle_ - a));
        startAngle_ = static_cast<float>(a);
    }
    if (b > startAngle_ + angle_) angle_ = static_cast<float>(b - startAngle_);
}

void SVSector::expand360WithStartAngle(double a, double b, bool passesSouth) {
    if (a == 0.0 && b == 360.0) {
        startAngle_ = 0.0f;
        angle_ = 360.0f;
        return;
    }
    if (passesSouth) {
        passesSouth_ = true;
    } else {
        passesNorth_ = true;
    }
    // Clockwise from s to e.
    const double s = passesSouth ? a : b;
    const double e = passesSouth ? b : a;
    const auto wrapped = [](double width) { return width < 0.0 ? width + 360.0 : width; };

    if (isEmpty()) {
        startAngle_ = static_cast<float>(s);
        angle_ = static_cast<float>(wrapped(e - s));
    }
    if (passesNorth_ && passesSouth_) {
        angle_ = 360.0f;
        return;
    }
    const float oldEnd = std::fmod(startAngle_ + angle_, 360.0f);
    if (s < startAngle_ && e > oldEnd) {
        startAngle_ = static_cast<float>(s);
        angle_ = static_cast<float>(wrapped(e - s));
    } else if (s < startAngle_) {
        angle_ = static_cast<float>(angle_ + (startAngle_ - s));
        startAngle_ = static_cast<float>(s);
    } else if (e > oldEnd) {
        const float end = startAngle_ + angle_;
        angle_ = static_cast<float>(wrapped(e - end + angle_));
    }
}

SVSector SVSector::inverse() const {
    SVSector result;
    result.startAngle_ = std::fmod(startAngle_ + angle_, 360.0f);
    result.angle_ = 360.0f - angle_;
    return result;
}

bool SVSector::isElevationAngleInsideSector(double angle, double error) const {
    if (angle_ == 360.0f) return true;
    if (angle_ == 0.0f) return false;
    const double e = angle > 90.0 ? 180.0 - angle : angle;
    return std::min(e + error, 90.0) >= startAngle_ && std::max(e - error, 0.0) <= startAngle_ + angle_;
}

bool SVSector::isAzimuthAngleInsideSector(double angle, double error) const {
    if (angle_ == 360.0f) return true;
    const double hi = std::min(angle + error, 360.0);
    const double lo = std::max(angle - error, 0.0);
    if (passesSouth_) return hi >= startAngle_ && lo <= startAngle_ + angle_;
    if (!passesNorth_) return true;
    const SVSector complement = inverse();
    return !(hi > complement.startAngle_ && lo < complement.startAngle_ + complement.angle_);
}

}  // namespace skyvela
