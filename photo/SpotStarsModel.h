#pragma once
// The longest exposure that keeps stars as points: the NPF rule and the rule of 500. Remembers its
// last inputs in the settings ("nightSpotStars_" keys).
#include <optional>

#include "photo/Aperture.h"
#include "photo/Fov.h"
#include "photo/LensSetting.h"
#include "photo/SensorSize.h"

namespace skyvela {

class SpotStarsModel : public LensSetting {
public:
    // Reads the last inputs from the settings (teleconverters 0 read as 1, an aperture of 0 as f/2.8,
    // snapped to the shared aperture scale). The camera fields stay empty until set.
    SpotStarsModel();

    float declination() const { return declination_; }  // degrees
    void setDeclination(float degrees) { declination_ = degrees; }
    const Aperture& aperture() const { return aperture_; }
    void setAperture(const Aperture& aperture) { aperture_ = aperture; }
    unsigned accuracy() const { return accuracy_; }  // 0 the default rule, otherwise the accurate rule
    void setAccuracy(unsigned accuracy) { accuracy_ = accuracy; }
    float cropFactor() const { return cropFactor_; }
    void setCropFactor(float factor) { cropFactor_ = factor; }
    float megaPixels() const { return megaPixels_; }
    void setMegaPixels(float megapixels) { megaPixels_ = megapixels; }
    const SensorSize& sensorSize() const { return sensorSize_; }
    void setSensorSize(SensorSize size) { sensorSize_ = size; }
    bool isFixedAperture() const { return isFixedAperture_; }
    void setIsFixedAperture(bool fixed) { isFixedAperture_ = fixed; }

    // Writes the six inputs and synchronises. Writes nothing and returns false when one is not finite.
    bool saveUserDefaults() const;

    // Seconds; nothing when the inputs give no finite time (no pixel count, no focal length).
    std::optional<float> maxExposureTimeWithNPFRule() const;
    std::optional<float> maxExposureTimeWithRuleOf500() const;

    // The angles of view of the camera and lens (subject at 10 m).
    Fov angleOfView() const;

private:
    float declination_ = 0;
    Aperture aperture_;
    unsigned accuracy_ = 0;
    float cropFactor_ = 0;
    float megaPixels_ = 0;
    SensorSize sensorSize_{0, 0};
    bool isFixedAperture_ = false;
};

}  // namespace skyvela
