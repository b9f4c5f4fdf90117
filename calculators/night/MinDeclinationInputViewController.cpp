#include "calculators/night/MinDeclinationInputViewController.h"

#include "platform/foundation/Bundle.h"
#include "ui/DevicePlatform.h"

namespace skyvela {

std::shared_ptr<MinDeclinationInputViewController> MinDeclinationInputViewController::create(const std::string& title,
                                                                                           float angle) {
    auto popover = platform::makeShared<MinDeclinationInputViewController>(title, angle);
    popover->setMaxAngle(kMaximumDeclination);
    popover->setAllowZero(true);
    return popover;
}

void MinDeclinationInputViewController::viewDidLoad() {
    AngleInputViewController::viewDidLoad();
    auto* field = angleField();
    if (!field) return;
    platform::Rect f = field->frame();
    f.origin.y = 40;
    field->setFrame(f);
    infoLabel_ = platform::Label::create(platform::Rect{17, f.maxY() + 14, view()->bounds().width() - 34, 80});
    infoLabel_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    infoLabel_->setFont(platform::Font::systemFont(16));
    infoLabel_->setNumberOfLines(4);
    infoLabel_->setTextColor(platform::Color(1, 1, 1));
    infoLabel_->setTextAlignment(platform::TextAlignment::Center);
    infoLabel_->setText(platform::localizedString("night_spot_stars_declination_description", "Calculators"));
    view()->addSubview(infoLabel_);
}

platform::Size MinDeclinationInputViewController::contentSize() {
    view()->layoutIfNeeded();
    platform::Size size = sizeForSingleTextBox();
    size.height += infoLabel_ ? infoLabel_->frame().height() : 80;
    return size;
}

platform::PopoverArrowDirection MinDeclinationInputViewController::arrowDirection() {
    return DevicePlatform::isPortrait() ? platform::PopoverArrowDirection::Up : platform::PopoverArrowDirection::Right;
}

}  // namespace skyvela
