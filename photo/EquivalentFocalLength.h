#pragma once
// The focal length and f-number a second camera needs to take the same picture as a first camera.
#include <optional>

#include "photo/Aperture.h"
#include "photo/Dof.h"
#include "photo/Fov.h"
#include "photo/LensSetting.h"
#include "photo/SensorSize.h"

namespace skyvela {

struct FocalLengthMatch {
    // The second camera's focal lengths (m, whole millimetres) for the same horizontal, vertical and
    // diagonal angle of view; 0 when its focal length is fixed or no focal length matches.
    float horizontal = 0;
    float vertical = 0;
    float diagonal = 0;
    // The second camera's marked f-number for the same depth of field; 0 when its aperture is fixed or
    // no f-number matches.
    float fstop = 0;
    Dof camera1Dof;
    std::optional<Dof> camera2Dof;  // absent when the second camera's aperture is fixed
    Fov camera1Fov;
    std::optional<Fov> camera2Fov;  // absent when the second camera's focal length is fixed
};

class EquivalentFocalLength : public LensSetting {
public:
    // Circles of confusion in millimetres; focal length and distance in metres.
    EquivalentFocalLength(SensorSize camera1Sensor, SensorSize camera2Sensor, float camera1CoC, float camera2CoC,
                          float focalLength, float teleconverter1, float teleconverter2, const Aperture& aperture,
                          float subjectDistance);

    // Stored in metres, rounded half up to 0.001 mm.
    float circleOfConfusionCamera1() const { return circleOfConfusionCamera1_; }
    void setCircleOfConfusionCamera1(float mm) { circleOfConfusionCamera1_ = roundedCoc(mm); }
    float circleOfConfusionCamera2() const { return circleOfConfusionCamera2_; }
    void setCircleOfConfusionCamera2(float mm) { circleOfConfusionCamera2_ = roundedCoc(mm); }
    const SensorSize& cameraSensor1() const { return cameraSensor1_; }
    void setCameraSensor1(SensorSize sensor) { cameraSensor1_ = sensor; }
    const SensorSize& cameraSensor2() const { return cameraSensor2_; }
    void setCameraSensor2(SensorSize sensor) { cameraSensor2_ = sensor; }
    const Aperture& aperture() const { return aperture_; }
    void setAperture(const Aperture& aperture) { aperture_ = aperture; }
    float subjectDistance() const { return subjectDistance_; }
    void setSubjectDistance(float metres) { subjectDistance_ = metres; }
    bool isCamera1FixedFocalLength() const { return isCamera1FixedFocalLength_; }
    void setIsCamera1FixedFocalLength(bool fixed) { isCamera1FixedFocalLength_ = fixed; }
    bool isCamera2FixedFocalLength() const { return isCamera2FixedFocalLength_; }
    void setIsCamera2FixedFocalLength(bool fixed) { isCamera2FixedFocalLength_ = fixed; }
    bool isCamera1FixedAperture() const { return isCamera1FixedAperture_; }
    void setIsCamera1FixedAperture(bool fixed) { isCamera1FixedAperture_ = fixed; }
    bool isCamera2FixedAperture() const { return isCamera2FixedAperture_; }
    void setIsCamera2FixedAperture(bool fixed) { isCamera2FixedAperture_ = fixed; }

    // Computes a new match, which also becomes match().
    const FocalLengthMatch& calculateMatch();
    // No match (a camera without a usable sensor): every value of match() is not a number, which
    // reads "--".
    void clearMatch();
    const FocalLengthMatch& match() const { return match_; }

private:
    static float roundedCoc(float mm);

    float circleOfConfusionCamera1_ = 0;
    float circleOfConfusionCamera2_ = 0;
    SensorSize cameraSensor1_;
    SensorSize cameraSensor2_;
    Aperture aperture_;
    float subjectDistance_;
    bool isCamera1FixedFocalLength_ = false;
    bool isCamera2FixedFocalLength_ = false;
    bool isCamera1FixedAperture_ = false;
    bool isCamera2FixedAperture_ = false;
    FocalLengthMatch match_;
};

}  // namespace skyvela
