#pragma once
// Star trails: the arc the sky turns around the celestial pole during an exposure.

namespace skyvela {

class NightModel {
public:
    // Stores both; the angle is not computed.
    NightModel(float exposureTime, bool isNorthHemisphere)
        : exposureTime_(exposureTime), isNorthHemisphere_(isNorthHemisphere) {}

    float exposureTime() const { return exposureTime_; }  // seconds
    void setExposureTime(float seconds) { exposureTime_ = seconds; }
    float angle() const { return angle_; }  // degrees
    void setAngle(float degrees) { angle_ = degrees; }
    bool isNorthHemisphere() const { return isNorthHemisphere_; }
    void setIsNorthHemisphere(bool north) { isNorthHemisphere_ = north; }

    // Each returns false and changes nothing when the result would not be finite.
    bool calculateAngleFromExposureTime();
    bool calculateExposureTimeFromAngle();

private:
    float exposureTime_;
    float angle_ = 0;
    bool isNorthHemisphere_;
};

}  // namespace skyvela
