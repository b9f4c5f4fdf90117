#include "calculators/inputs/FpsInputViewController.h"

#include <cmath>

#include "calculators/inputs/MBInputViewController.h"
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

}  // namespace skyvela
