#include "photo/Fov.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace skyvela {

namespace {
constexpr double kPi = 3.141592653589793;

std::optional<float> finiteOrNothing(double value) {
    const float rounded = static_cast<float>(value);
    if (!std::isfinite(rounded)) return std::nullopt;
    return rounded;
}
}  // namespace

Fov::Fov(float sensorWidth, float sensorHeight, float focalLength, float teleconverter1, float teleconverter2,
         float subjectDistance)
    : LensSetting(focalLength, teleconverter1, teleconverter2),
      sensorWidth_(sensorWidth),
      sensorHeight_(sensorHeight),
      subjectDistance_(subjectDistance) {}

float Fov::getSensorDiagonal() const {
    const float w = getSensorWidth();
    const float h = getSensorHeight();
    return std::sqrt(w * w + h * h);
}

float Fov::angleOfViewForSensorSize(float size) const {
    const double denominator = 2.0 * focalLength_ * static_cast<double>(teleconverter()) * 1000.0;
    return static_cast<float>(2.0 * std::atan(size / denominator) * 180.0 / kPi);
}

float Fov::fieldOfViewForSensorSize(float size) const {
    const float distanceTimesSize = subjectDistance_ * size;
    const float focal = teleconverter() * focalLength_;
    return static_cast<float>(distanceTimesSize / (static_cast<double>(focal) * 1000.0));
}

bool Fov::calculateFOVValues() {
    if (!(teleconverter() * focalLength_ > 0)) return false;
    const float w = getSensorWidth();
    const float h = getSensorHeight();
    const float d = getSensorDiagonal();
    const float out[] = {angleOfViewForSensorSize(w), angleOfViewForSensorSize(h), angleOfViewForSensorSize(d),
                         fieldOfViewForSensorSize(w), fieldOfViewForSensorSize(h), fieldOfViewForSensorSize(d)};
    if (!std::all_of(std::begin(out), std::end(out), [](float v) { return std::isfinite(v); })) return false;
    horizontalAov_ = out[0];
    verticalAov_ = out[1];
    diagonalAov_ = out[2];
    horizontalFov_ = out[3];
    verticalFov_ = out[4];
    diagonalFov_ = out[5];
    return true;
}

void Fov::clearResults() {
    horizontalAov_ = verticalAov_ = diagonalAov_ = horizontalFov_ = verticalFov_ = diagonalFov_ =
        std::numeric_limits<float>::quiet_NaN();
}

std::optional<float> Fov::calculateFocalLengthForSensorSizeAndAoV(float size, float angle) const {
    return finiteOrNothing(size / (std::tan(angle * 0.5 * kPi / 180.0) * 2000.0) / teleconverter());
}
std::optional<float> Fov::calculateFocalLengthForHorizontalAoV(float angle) const {
    return calculateFocalLengthForSensorSizeAndAoV(getSensorWidth(), angle);
}
std::optional<float> Fov::calculateFocalLengthForVerticalAoV(float angle) const {
    return calculateFocalLengthForSensorSizeAndAoV(getSensorHeight(), angle);
}
std::optional<float> Fov::calculateFocalLengthForDiagonalAoV(float angle) const {
    return calculateFocalLengthForSensorSizeAndAoV(getSensorDiagonal(), angle);
}

std::optional<float> Fov::calculateFocalLengthForSensorSizeAndFoV(float size, float field) const {
    const float distanceTimesSize = subjectDistance_ * size;
    return finiteOrNothing(distanceTimesSize / (field * 1000.0) / teleconverter());
}
std::optional<float> Fov::calculateFocalLengthForHorizontalFoV(float field) const {
    return calculateFocalLengthForSensorSizeAndFoV(getSensorWidth(), field);
}
std::optional<float> Fov::calculateFocalLengthForVerticalFoV(float field) const {
    return calculateFocalLengthForSensorSizeAndFoV(getSensorHeight(), field);
}
std::optional<float> Fov::calculateFocalLengthForDiagonalFoV(float field) const {
    return calculateFocalLengthForSensorSizeAndFoV(getSensorDiagonal(), field);
}

std::optional<float> Fov::calculateSubjectDistanceForSensorSize(float size, float field) const {
    const float focal = teleconverter() * focalLength_;
    return finiteOrNothing(field / (size / (static_cast<double>(focal) * 1000.0)));
}
std::optional<float> Fov::calculateSubjectDistanceForHorizontalFoV(float field) const {
    return calculateSubjectDistanceForSensorSize(getSensorWidth(), field);
}
std::optional<float> Fov::calculateSubjectDistanceForVerticalFoV(float field) const {
    return calculateSubjectDistanceForSensorSize(getSensorHeight(), field);
}
std::optional<float> Fov::calculateSubjectDistanceForDiagonalFoV(float field) const {
    return calculateSubjectDistanceForSensorSize(getSensorDiagonal(), field);
}

FovSubjectDistance::FovSubjectDistance(float sensorWidth, float sensorHeight, float focalLength, float teleconverter1,
                                       float teleconverter2, float objectWidth, float objectHeight)
    : LensSetting(focalLength, teleconverter1, teleconverter2),
      sensorWidth_(sensorWidth),
      sensorHeight_(sensorHeight),
      objectWidth_(objectWidth),
      objectHeight_(objectHeight) {}

std::optional<float> FovSubjectDistance::calculateMinimumDistanceForSensorSize(float sensorSize, float objectSize) const {
    const float focal = teleconverter() * focalLength_;
    return finiteOrNothing((static_cast<double>(focal) * 1000.0 * objectSize) / sensorSize);
}

std::optional<float> FovSubjectDistance::calculateMinimumSubjectDistance() const {
    const float forWidth = isPortrait_ ? sensorHeight_ : sensorWidth_;
    const float forHeight = isPortrait_ ? sensorWidth_ : sensorHeight_;
    const auto a = calculateMinimumDistanceForSensorSize(forWidth, objectWidth_);
    const auto b = calculateMinimumDistanceForSensorSize(forHeight, objectHeight_);
    if (!a || !b) return std::nullopt;
    return std::max(*a, *b);
}

}  // namespace skyvela
