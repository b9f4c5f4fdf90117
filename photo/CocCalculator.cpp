#include "photo/CocCalculator.h"

#include <cmath>

#include "photo/PhotoStrings.h"

namespace skyvela {

const char* const kUserDefaultsCameraAdjustedCocValues = "global_cameraAdjustedCocValues";

namespace {
const char* const kEyesight = "coc_eyesight";
const char* const kPrintWidth = "coc_print_width";
const char* const kPrintHeight = "coc_print_height";
const char* const kViewingDistance = "coc_viewing_distance";
const char* const kAutoCalculate = "coc_autocalculate";
const char* const kAdjusted = "coc_adjusted";

const platform::PlistValue* find(const platform::PlistDict& archive, const char* key) {
    auto it = archive.find(key);
    return it == archive.end() ? nullptr : &it->second;
}
float floatIn(const platform::PlistDict& archive, const char* key) {
    const auto* v = find(archive, key);
    return v ? static_cast<float>(v->doubleValue()) : 0.0f;
}
}  // namespace

CocCalculator::CocCalculator(const platform::PlistDict& archive) {
    const auto* eyesight = find(archive, kEyesight);
    eyesight_ = eyesight ? static_cast<int>(eyesight->integerValue()) : 0;
    printWidth_ = floatIn(archive, kPrintWidth);
    printHeight_ = floatIn(archive, kPrintHeight);
    viewingDistance_ = floatIn(archive, kViewingDistance);
    const auto* automatic = find(archive, kAutoCalculate);
    autoCalculateCoc_ = automatic ? automatic->boolValue() : true;
    const float adjusted = floatIn(archive, kAdjusted);
    adjustedCoc_ = std::isfinite(adjusted) ? adjusted : 0.0f;
}

void CocCalculator::encodeWithCoder(platform::PlistDict& archive) const {
    archive[kEyesight] = eyesight_;
    archive[kPrintWidth] = printWidth_;
    archive[kPrintHeight] = printHeight_;
    archive[kViewingDistance] = viewingDistance_;
    archive[kAutoCalculate] = autoCalculateCoc_;
    archive[kAdjusted] = adjustedCoc_;
}

std::optional<float> CocCalculator::adjustedCoc() {
    if (!autoCalculateCoc_) return adjustedCoc_;
    const float printDiagonal = std::sqrt(printWidth_ * printWidth_ + printHeight_ * printHeight_);
    const double k = eyesight_ == 0 ? 0.9999999776482582 : 0.3000000026077032;
    const float adjusted = static_cast<float>((0.3252787112615887 / printDiagonal) *
                                              (k * cameraCoc_ * (viewingDistance_ / 0.254)));
    if (!(printDiagonal > 0) || !std::isfinite(adjusted)) return std::nullopt;
    adjustedCoc_ = adjusted;
    return adjusted;
}

bool CocCalculator::setAdjustedCoc(float mm) {
    if (!std::isfinite(mm)) return false;
    adjustedCoc_ = mm;
    return true;
}

std::string CocCalculator::stringForEyeSight(int eyesight) {
    return photoLocalizedString(
        eyesight != 0 ? "dof_eye_sight_20_20_vision" : "dof_eye_sight_default_manufacturer_standard", "Calculators");
}

std::vector<std::string> CocCalculator::eyeSightOptions() { return {stringForEyeSight(0), stringForEyeSight(1)}; }

}  // namespace skyvela
