#include "photo/inputs/AngleInputViewController.h"

#include <algorithm>

#include "photo/inputs/InputNumbers.h"

namespace skyvela {

std::shared_ptr<AngleInputViewController> AngleInputViewController::create(const std::string& title, float angle) {
    return platform::makeShared<AngleInputViewController>(title, angle);
}

void AngleInputViewController::setAngle(float a) {
    angle_ = a;
    refreshText();
}

void AngleInputViewController::loadView() {
    CalculatorInputValueViewController::loadView();
    const double w = view()->bounds().width();
    angleField_ = KTTextFieldWithUnits::create({(w - 175) / 2, 40, 175, 42});
    angleField_->setFontSize(17);
    angleField_->units()->setText("°");
    angleField_->valueField()->setKeyboardType(platform::KeyboardType::DecimalPad);
    angleField_->setAutoresizingMask(platform::AutoresizingMask::FlexibleLeftMargin |
                                     platform::AutoresizingMask::FlexibleRightMargin);
    view()->addSubview(angleField_);
    refreshText();
}

void AngleInputViewController::viewDidAppear(bool animated) {
    CalculatorInputValueViewController::viewDidAppear(animated);
    if (angleField_) angleField_->valueField()->becomeFirstResponder();
}

void AngleInputViewController::refreshText() {
    if (angleField_) angleField_->valueField()->setText(InputNumbers::format(angle_, 2));
}

std::optional<std::string> AngleInputViewController::outOfRangeMessage() {
    if (!angleField_) return std::nullopt;
    const auto number = InputNumbers::parse(angleField_->valueField()->text());
    if (!number || (*number >= 0 && *number <= maxAngle_)) return std::nullopt;
    return rangeMessage(InputNumbers::format(0, 2) + "°", InputNumbers::format(maxAngle_, 2) + "°");
}

void AngleInputViewController::updateValue() {
    CalculatorInputValueViewController::updateValue();
    if (!angleField_) return;
    // Text that is not a number reads as 0, as an empty field does. A negative angle (typed on a
    // desktop keyboard, which has the minus sign a decimal pad lacks) or one beyond a float is
    // out of range and leaves the angle as it was.
    const double number = InputNumbers::parse(angleField_->valueField()->text()).value_or(0);
    // Above the largest it is the largest (Done says so first; a swipe takes it so).
    const bool inRange = number >= 0 && InputNumbers::fitsFloat(number);
    if (inRange && (number != 0 || allowZero_)) angle_ = std::min(static_cast<float>(number), maxAngle_);
    angleField_->valueField()->resignFirstResponder();
}

}  // namespace skyvela
