#include "calculators/inputs/FpsInputViewController.h"

#include <cmath>

#include "calculators/inputs/MBInputViewController.h"
#include "photo/CameraValuesFormatter.h"
#include "photo/inputs/InputNumbers.h"
#include "platform/foundation/Bundle.h"

namespace skyvela {

std::string FpsInputViewController::valueText() const {
    return InputNumbers::format(std::isfinite(fps_) ? std::trunc(fps_) : 0, 0);
}

std::string MBInputViewController::unitsText() const { return platform::localizedString("unit_abbr_megabyte", "Common"); }

std::string MBInputViewController::valueText() const {
    return InputNumbers::format(std::isfinite(megabytes_) ? megabytes_ : 0, 2);
}

std::optional<std::string> FpsInputViewController::outOfRangeMessage() {
    if (!valueField()) return std::nullopt;
    const double v = framesPerSecond();
    if (v >= kFewestFps && v <= kMostFps) return std::nullopt;
    CameraValuesFormatter f;
    return rangeMessage(f.formatFps(static_cast<int>(kFewestFps)), f.formatFps(static_cast<int>(kMostFps)));
}

std::optional<std::string> MBInputViewController::outOfRangeMessage() {
    if (!valueField()) return std::nullopt;
    const double v = totalMegas();
    if (v >= kSmallest && v <= kLargest) return std::nullopt;
    CameraValuesFormatter f;
    return rangeMessage(f.formatMB(static_cast<float>(kSmallest)), f.formatMB(static_cast<float>(kLargest)));
}

}  // namespace skyvela
