#include "photo/EquivalentFocalLength.h"

#include <limits>

#include <cmath>

#include "photo/ApertureManager.h"

namespace skyvela {

namespace {
// Rounded half up to whole millimetres; 0 when there is no positive focal length.
float wholeMillimetres(const std::optional<float>& metres) {
    if (!metres || !(*metres > 0)) return 0.0f;
    return static_cast<float>(std::floor(static_cast<double>(*metres) * 1000.0 + 0.5) / 1000.0);
}
}  // namespace

EquivalentFocalLength::EquivalentFocalLength(SensorSize camera1Sensor, SensorSize camera2Sensor, float camera1CoC,
                                             float camera2CoC, float focalLength, float teleconverter1,
                                             float teleconverter2, const Aperture& aperture, float subjectDistance)
    : LensSetting(focalLength, teleconverter1, teleconverter2),
      cameraSensor1_(camera1Sensor),
      cameraSensor2_(camera2Sensor),
      aperture_(aperture),
      subjectDistance_(subjectDistance) {
    setCircleOfConfusionCamera1(camera1CoC);
    setCircleOfConfusionCamera2(camera2CoC);
}

float EquivalentFocalLength::roundedCoc(float mm) {
    const float micrometres = mm * 1000.0f;
    return static_cast<float>(std::floor(static_cast<double>(micrometres) + 0.5) / 1000000.0);
}

const FocalLengthMatch& EquivalentFocalLength::calculateMatch() {
    FocalLengthMatch match;

    match.camera1Fov = Fov(cameraSensor1_.width(), cameraSensor1_.height(), focalLength_, teleconverter1_,
                           teleconverter2_, subjectDistance_);
    match.camera1Fov.calculateFOVValues();

    if (!isCamera2FixedFocalLength_) {
        Fov fov2(cameraSensor2_.width(), cameraSensor2_.height(), 0, 1, 1, subjectDistance_);
        match.horizontal = wholeMillimetres(fov2.calculateFocalLengthForHorizontalAoV(match.camera1Fov.horizontalAov()));
        match.vertical = wholeMillimetres(fov2.calculateFocalLengthForVerticalAoV(match.camera1Fov.verticalAov()));
        match.diagonal = wholeMillimetres(fov2.calculateFocalLengthForDiagonalAoV(match.camera1Fov.diagonalAov()));
        fov2.setFocalLength(match.diagonal);
        fov2.calculateFOVValues();
        match.camera2Fov = fov2;
    }

    match.camera1Dof = Dof(focalLength_, aperture_, subjectDistance_, teleconverter1_, teleconverter2_,
                           circleOfConfusionCamera1_ * 1000.0f);
    const float targetDepth = match.camera1Dof.depthOfField();

    if (!isCamera2FixedAperture_) {
        Dof dof2(match.diagonal, aperture_, subjectDistance_, 1, 1, circleOfConfusionCamera2_ * 1000.0f);
        const auto exact = dof2.calculateApertureForDOF(targetDepth);
        if (exact && *exact > 0) {
            const Aperture stop = ApertureManager::sharedInstance().apertureForStop(*exact);
            match.fstop = static_cast<float>(stop.fstop());
            dof2.setAperture(stop);
            dof2.calculateDOFValues();
        }
        match.camera2Dof = dof2;
    }

    match_ = std::move(match);
    return match_;
}

void EquivalentFocalLength::clearMatch() {
    const float none = std::numeric_limits<float>::quiet_NaN();
    match_.horizontal = match_.vertical = match_.diagonal = match_.fstop = none;
    match_.camera1Dof.clearResults();
    match_.camera1Fov.clearResults();
    if (match_.camera2Dof) match_.camera2Dof->clearResults();
    if (match_.camera2Fov) match_.camera2Fov->clearResults();
}

}  // namespace skyvela
