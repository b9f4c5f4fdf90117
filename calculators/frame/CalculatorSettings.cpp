#include "calculators/frame/CalculatorSettings.h"

#include <cmath>

#include "core/geo/SkyvelaUserDefaults.h"
#include "photo/CameraValueRange.h"
#include "photo/inputs/DistanceInputViewController.h"
#include "planner/calculators/CameraMapCalculator.h"

namespace skyvela {

float CalculatorSettings::floatForKey(const std::string& key, float defaultValue) {
    const float v = skyvelaUserDefaults().floatForKey(key);
    return (v == 0 || !std::isfinite(v)) ? defaultValue : v;
}

void CalculatorSettings::setFloat(float value, const std::string& key) {
    if (std::isfinite(value)) skyvelaUserDefaults().setFloat(value, key);
}

bool CalculatorSettings::isPositive(double value) { return std::isfinite(value) && value > 0; }

float CalculatorSettings::positiveFloatForKey(const std::string& key, float defaultValue) {
    const float v = floatForKey(key, defaultValue);
    return isPositive(v) ? v : defaultValue;
}

float CalculatorSettings::focalLengthForKey(const std::string& key, float defaultValue) {
    const float v = floatForKey(key, defaultValue);
    return isCameraValueInRange(CameraValueKind::FocalLength, v * 1000.0) ? v : defaultValue;
}

float CalculatorSettings::distanceForKey(const std::string& key, float defaultValue) {
    const float v = floatForKey(key, defaultValue);
    return v >= DistanceInputViewController::kShortestDistance && v <= DistanceInputViewController::kLongestDistance
               ? v
               : defaultValue;
}

std::optional<AbstractCamera> CalculatorSettings::currentCamera(const std::shared_ptr<SVManagedObjectContexts>& contexts) {
    auto camera = CameraMapCalculator::cameraFromSettings(kUserDefaultsCamera, kUserDefaultsCameraModel, contexts);
    if (!CameraMapCalculator::isUsableCamera(camera)) return std::nullopt;
    return camera;
}

}  // namespace skyvela
