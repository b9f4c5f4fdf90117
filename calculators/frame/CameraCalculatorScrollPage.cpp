#include "calculators/frame/CameraCalculatorScrollPage.h"

#include "core/geo/ColorConstants.h"
#include "ui/DevicePlatform.h"
#include "ui/UIColor.h"

namespace skyvela {

void CameraCalculatorScrollPage::configureBackground() {
    const bool portrait = DevicePlatform::isPortrait();
    const bool card = DevicePlatform::hasBigScreen() || (portrait && DevicePlatform::supportsLandscape()) ||
                      (portrait && DevicePlatform::hasBigAspectRatio());
    if (card) {
        setBackgroundColor(uiColor(ColorConstants::menuBackgroundColor()));
        setCornerRadius(5);
    } else {
        setBackgroundColor(uiColor(ColorConstants::panelColor()));
        setCornerRadius(0);
    }
}

std::shared_ptr<platform::View> CameraCalculatorScrollPage::content() const {
    return subviews().empty() ? nullptr : subviews().front();
}

}  // namespace skyvela
