#pragma once
// Depth of field: hyperfocal distance, near and far limits, and the inverse solutions.
// Focal lengths and distances are metres; a negative far limit means infinity.
#include <optional>

#include "photo/Aperture.h"
#include "photo/LensSetting.h"

namespace skyvela {

class Dof : public LensSetting {
public:
    // Teleconverters 1, everything else 0.
    Dof() = default;
    // Sets the inputs (circle of confusion in millimetres) and runs calculateDOFValues.
    Dof(float focalLength, const Aperture& aperture, float subjectDistance, float teleconverter1, float teleconverter2,
        float circleOfConfusion);

    float circleOfConfusion() const { return circleOfConfusion_; }  // metres
    void setCircleOfConfusion(float millimetres) { circleOfConfusion_ = millimetres / 1000.0f; }
    const Aperture& aperture() const { return aperture_; }
    void setAperture(const Aperture& aperture) { aperture_ = aperture; }
    float subjectDistance() const { return subjectDistance_; }
    void setSubjectDistance(float metres) { subjectDistance_ = metres; }
    bool isFixedAperture() const { return isFixedAperture_; }
    void setIsFixedAperture(bool fixed) { isFixedAperture_ = fixed; }

    // Forward calculation. Returns false, leaving the outputs unchanged, for input that gives no finite
    // result (a focal length, f-number or circle of confusion that is not positive, a non-finite value).
    bool calculateDOFValues();
    // No result (no usable camera, input without an answer): the outputs become not-a-number,
    // which the formatter writes as "--".
    void clearResults();
    // calculateDOFValues, and clearResults when it gives no result.
    bool calculateOrClearDOFValues() {
        if (calculateDOFValues()) return true;
        clearResults();
        return false;
    }

    float hyperfocal() const { return hyperfocal_; }
    float dofNearLimit() const { return dofNearLimit_; }
    float dofFarLimit() const { return dofFarLimit_; }
    float inverseDepthOfField() const { return inverseDepthOfField_; }
    // Targets of the inverse calculations (and a prepared result to show); the next
    // calculateDOFValues overwrites them.
    void setHyperfocal(float metres) { hyperfocal_ = metres; }
    void setDofNearLimit(float metres) { dofNearLimit_ = metres; }
    void setDofFarLimit(float metres) { dofFarLimit_ = metres; }
    void setInverseDepthOfField(float metres) { inverseDepthOfField_ = metres; }
    float hyperfocalNearLimit() const { return hyperfocal_ * 0.5f; }
    float depthOfField() const { return dofFarLimit_ - dofNearLimit_; }
    float depthOfFieldInFront() const { return subjectDistance_ - dofNearLimit_; }
    float depthOfFieldBehind() const { return dofFarLimit_ - subjectDistance_; }

    // One root of a·x² + b·x + c = 0: the larger unless it is negative. Not a number without real roots.
    static float quadraticSolverForA(float a, float b, float c);

    // Inverse solutions from the current inputs; the model is not changed. Nothing when the input gives
    // no finite answer; a result that is not positive also means no solution. Focal lengths are the
    // lens's own (without teleconverters); f-numbers are exact (snap them to a stop).
    std::optional<float> calculateSubjectDistanceForDOF(float depthOfField) const;
    std::optional<float> calculateSubjectDistanceForDOFNearLimit(float nearLimit) const;
    std::optional<float> calculateSubjectDistanceForDOFFarLimit(float farLimit) const;
    std::optional<float> calculateFocalLengthForHyperfocal(float hyperfocal) const;
    std::optional<float> calculateFocalLengthForHyperfocalNearLimit(float nearLimit) const;
    // -1 when no focal length gives that depth of field.
    std::optional<float> calculateFocalLengthForDOF(float depthOfField) const;
    std::optional<float> calculateFocalLengthForDOFNearLimit(float nearLimit) const;
    std::optional<float> calculateFocalLengthForDOFFarLimit(float farLimit) const;
    std::optional<float> calculateApertureForHyperfocal(float hyperfocal) const;
    std::optional<float> calculateApertureForHyperfocalNearLimit(float nearLimit) const;
    std::optional<float> calculateApertureForDOF(float depthOfField) const;
    std::optional<float> calculateApertureForDOFNearLimit(float nearLimit) const;
    std::optional<float> calculateApertureForDOFFarLimit(float farLimit) const;

private:
    float hyperfocalFactor() const;  // H' = F² / (N·c)

    float circleOfConfusion_ = 0;
    Aperture aperture_;
    float subjectDistance_ = 0;
    float inverseDepthOfField_ = 0;
    float hyperfocal_ = 0;
    float dofNearLimit_ = 0;
    float dofFarLimit_ = 0;
    bool isFixedAperture_ = false;
};

}  // namespace skyvela
