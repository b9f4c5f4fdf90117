#pragma once
// Angles of view (degrees) and fields of view (metres at the subject) of a sensor and a lens, and
// the focal length or subject distance that gives a wanted angle or field.
// Sensor sizes are millimetres, focal lengths and distances metres.
#include <optional>

#include "photo/LensSetting.h"

namespace skyvela {

class Fov : public LensSetting {
public:
    Fov() = default;
    // Stores the values as given, in landscape; computes nothing.
    Fov(float sensorWidth, float sensorHeight, float focalLength, float teleconverter1, float teleconverter2,
        float subjectDistance);

    float sensorWidth() const { return sensorWidth_; }
    void setSensorWidth(float mm) { sensorWidth_ = mm; }
    float sensorHeight() const { return sensorHeight_; }
    void setSensorHeight(float mm) { sensorHeight_ = mm; }
    float subjectDistance() const { return subjectDistance_; }
    void setSubjectDistance(float metres) { subjectDistance_ = metres; }
    bool isPortrait() const { return isPortrait_; }
    void setIsPortrait(bool portrait) { isPortrait_ = portrait; }

    // The sensor as oriented: width and height swap in portrait.
    float getSensorWidth() const { return isPortrait_ ? sensorHeight_ : sensorWidth_; }
    float getSensorHeight() const { return isPortrait_ ? sensorWidth_ : sensorHeight_; }
    float getSensorDiagonal() const;
    float aspectRatio() const { return getSensorWidth() / getSensorHeight(); }

    // Fills the six outputs. Returns false, leaving them unchanged, when they would not be finite
    // (a focal length that is not positive).
    bool calculateFOVValues();
    // No result (no usable camera): the outputs become not-a-number, which read "--".
    void clearResults();
    float horizontalAov() const { return horizontalAov_; }
    float verticalAov() const { return verticalAov_; }
    float diagonalAov() const { return diagonalAov_; }
    float horizontalFov() const { return horizontalFov_; }
    float verticalFov() const { return verticalFov_; }
    float diagonalFov() const { return diagonalFov_; }

    float angleOfViewForSensorSize(float size) const;
    float fieldOfViewForSensorSize(float size) const;

    // Inverse solutions (the lens's own focal length, or a distance); nothing when not finite.
    std::optional<float> calculateFocalLengthForSensorSizeAndAoV(float size, float angleOfView) const;
    std::optional<float> calculateFocalLengthForHorizontalAoV(float angle) const;
    std::optional<float> calculateFocalLengthForVerticalAoV(float angle) const;
    std::optional<float> calculateFocalLengthForDiagonalAoV(float angle) const;
    std::optional<float> calculateFocalLengthForSensorSizeAndFoV(float size, float field) const;
    std::optional<float> calculateFocalLengthForHorizontalFoV(float field) const;
    std::optional<float> calculateFocalLengthForVerticalFoV(float field) const;
    std::optional<float> calculateFocalLengthForDiagonalFoV(float field) const;
    std::optional<float> calculateSubjectDistanceForSensorSize(float size, float field) const;
    std::optional<float> calculateSubjectDistanceForHorizontalFoV(float field) const;
    std::optional<float> calculateSubjectDistanceForVerticalFoV(float field) const;
    std::optional<float> calculateSubjectDistanceForDiagonalFoV(float field) const;

private:
    float sensorWidth_ = 0;
    float sensorHeight_ = 0;
    float subjectDistance_ = 0;
    bool isPortrait_ = false;
    float horizontalAov_ = 0;
    float verticalAov_ = 0;
    float diagonalAov_ = 0;
    float horizontalFov_ = 0;
    float verticalFov_ = 0;
    float diagonalFov_ = 0;
};

// How far away the camera must stand for an object of a given size to fill the frame.
class FovSubjectDistance : public LensSetting {
public:
    // Stores the values as given, in landscape.
    FovSubjectDistance(float sensorWidth, float sensorHeight, float focalLength, float teleconverter1,
                       float teleconverter2, float objectWidth, float objectHeight);

    bool isPortrait() const { return isPortrait_; }
    void setIsPortrait(bool portrait) { isPortrait_ = portrait; }
    float sensorWidth() const { return sensorWidth_; }
    void setSensorWidth(float mm) { sensorWidth_ = mm; }
    float sensorHeight() const { return sensorHeight_; }
    void setSensorHeight(float mm) { sensorHeight_ = mm; }
    float objectWidth() const { return objectWidth_; }
    void setObjectWidth(float metres) { objectWidth_ = metres; }
    float objectHeight() const { return objectHeight_; }
    void setObjectHeight(float metres) { objectHeight_ = metres; }

    // Nothing when not finite (a zero sensor size).
    std::optional<float> calculateMinimumDistanceForSensorSize(float sensorSize, float objectSize) const;
    std::optional<float> calculateMinimumSubjectDistance() const;

private:
    bool isPortrait_ = false;
    float sensorWidth_;
    float sensorHeight_;
    float objectWidth_;
    float objectHeight_;
};

}  // namespace skyvela
