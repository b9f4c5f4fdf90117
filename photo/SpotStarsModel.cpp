#include "photo/SpotStarsModel.h"

#include <cmath>

#include "photo/ApertureManager.h"
#include "photo/PhotoSettings.h"

namespace skyvela {

namespace {
const char* const kFocalLength = "nightSpotStars_focalLength";
const char* const kTeleconverter = "nightSpotStars_teleconverter";
const char* const kTeleconverter2 = "nightSpotStars_teleconverter2";
const char* const kDeclination = "nightSpotStars_declination";
const char* const kAperture = "nightSpotStars_aperture";
const char* const kAccuracy = "nightSpotStars_accuracy";

constexpr double kPi = 3.141592653589793;

std::optional<float> finiteOrNothing(double value) {
    const float rounded = static_cast<float>(value);
    if (!std::isfinite(rounded)) return std::nullopt;
    return rounded;
}
}  // namespace

SpotStarsModel::SpotStarsModel() {
    const auto& defaults = photoUserDefaults();
    focalLength_ = defaults.floatForKey(kFocalLength);
    setTeleconverter1(defaults.floatForKey(kTeleconverter));
    setTeleconverter2(defaults.floatForKey(kTeleconverter2));
    declination_ = defaults.floatForKey(kDeclination);
    const long accuracy = defaults.integerForKey(kAccuracy);
    accuracy_ = accuracy < 0 ? 0u : static_cast<unsigned>(accuracy);
    float fnumber = defaults.floatForKey(kAperture);
    if (fnumber == 0.0f) fnumber = 2.8f;
    aperture_ = ApertureManager::sharedInstance().apertureForStop(fnumber);
}

bool SpotStarsModel::saveUserDefaults() const {
    const float values[] = {focalLength_, teleconverter1_, teleconverter2_, declination_,
                            static_cast<float>(aperture_.fstop())};
    for (float v : values)
        if (!std::isfinite(v)) return false;
    auto& defaults = photoUserDefaults();
    defaults.setFloat(focalLength_, kFocalLength);
    defaults.setFloat(teleconverter1_, kTeleconverter);
    defaults.setFloat(teleconverter2_, kTeleconverter2);
    defaults.setFloat(declination_, kDeclination);
    defaults.setFloat(static_cast<float>(aperture_.fstop()), kAperture);
    defaults.setFloat(static_cast<float>(accuracy_), kAccuracy);
    defaults.synchronize();
    return true;
}

std::optional<float> SpotStarsModel::maxExposureTimeWithNPFRule() const {
    const float t = teleconverter();
    const float pitch = std::sqrt(sensorSize_.width() * sensorSize_.height() / (megaPixels_ * 1e6f)) * 1000.0f;
    const double k = accuracy_ == 0 ? 2.0 : 1.0;
    const float focalMillimetres = t * focalLength_ * 1000.0f;
    const double numerator =
        k * (16.85 * aperture_.value() * t + 0.1 * (static_cast<double>(t) * focalLength_ * 1000.0) + 13.71 * pitch);
    const double denominator = static_cast<double>(focalMillimetres) * std::cos(declination_ * kPi / 180.0);
    return finiteOrNothing(numerator / denominator);
}

std::optional<float> SpotStarsModel::maxExposureTimeWithRuleOf500() const {
    const float focal = teleconverter() * (cropFactor_ * focalLength_);
    return finiteOrNothing(500.0 / (static_cast<double>(focal) * 1000.0));
}

Fov SpotStarsModel::angleOfView() const {
    Fov fov(sensorSize_.width(), sensorSize_.height(), focalLength_, teleconverter1_, teleconverter2_, 10.0f);
    fov.calculateFOVValues();
    return fov;
}

}  // namespace skyvela
