#include "calculators/inputs/ShutterSpeedInputViewController.h"

#include <cmath>

#include "calculators/inputs/InputFields.h"
#include "photo/CameraValuesFormatter.h"
#include "photo/inputs/InputNumbers.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationBar.h"
#include "ui/DevicePlatform.h"

namespace skyvela {

std::shared_ptr<ShutterSpeedInputViewController> ShutterSpeedInputViewController::create(const std::string& title,
                                                                                         float seconds) {
    return platform::makeShared<ShutterSpeedInputViewController>(title, seconds);
}

ShutterSpeedInputViewController::ShutterSpeedInputViewController(const std::string& title, float seconds)
    : CalculatorPickerInputViewController(title), speed_(seconds), speeds_(ShutterSpeed::standardShutterSpeeds()) {}

int ShutterSpeedInputViewController::rowForSpeed(float seconds) const {
    const auto nearest = ShutterSpeed::findNearestShutterSpeedOfValue(seconds, speeds_);
    if (!nearest || std::fabs(nearest->value() - seconds) > 0.5f) return 0;
    for (std::size_t i = 0; i < speeds_.size(); ++i)
        if (speeds_[i].value() == nearest->value()) return static_cast<int>(i) + 1;
    return 0;
}

void ShutterSpeedInputViewController::loadView() {
    CalculatorPickerInputViewController::loadView();
    const double w = view()->bounds().width();
    fieldsContainer_ = platform::View::create({(w - 280) / 2, 40, 280, 42});
    fieldsContainer_->setAutoresizingMask(platform::AutoresizingMask::FlexibleLeftMargin |
                                          platform::AutoresizingMask::FlexibleRightMargin);
    minutesField_ = InputFields::makeField({0, 0, 133, 42}, platform::localizedString("unit_abbr_minute", "Common"));
    secondsField_ = InputFields::makeField({147, 0, 133, 42}, platform::localizedString("unit_abbr_second", "Common"));
    fieldsContainer_->addSubview(minutesField_);
    fieldsContainer_->addSubview(secondsField_);
    view()->addSubview(fieldsContainer_);
    auto self = std::static_pointer_cast<ShutterSpeedInputViewController>(shared_from_this());
    minutesField_->valueField()->setDelegate(self);
    secondsField_->valueField()->setDelegate(self);
    refreshInputValues();
}

void ShutterSpeedInputViewController::selectInitialRows() { pickerView()->selectRow(rowForSpeed(speed_), 0, false); }

void ShutterSpeedInputViewController::refreshInputValues() {
    if (!minutesField_) return;
    const double whole = std::isfinite(speed_) ? std::floor(std::fabs(speed_)) * (speed_ < 0 ? -1 : 1) : 0;
    const double minutes = std::trunc(whole / 60);
    const double seconds = std::isfinite(speed_) ? speed_ - 60 * minutes : 0;
    minutesField_->valueField()->setText(InputNumbers::format(minutes, 0));
    secondsField_->valueField()->setText(InputNumbers::format(seconds, 5));
}

double ShutterSpeedInputViewController::typedSpeed() const {
    return InputFields::number(minutesField_.get()) * 60 + InputFields::number(secondsField_.get());
}

std::optional<std::string> ShutterSpeedInputViewController::outOfRangeMessage() {
    if (!minutesField_) return std::nullopt;
    const double s = typedSpeed();
    if (s >= 0 && s <= kLongestSpeed) return std::nullopt;
    CameraValuesFormatter f;
    return rangeMessage(f.formatShutterSpeed(0), f.formatTimeDuration(static_cast<float>(kLongestSpeed), false, true));
}

void ShutterSpeedInputViewController::updateValue() {
    CalculatorPickerInputViewController::updateValue();
    if (!minutesField_) return;
    // 0 is taken (the exposure calculator applies it); a negative time or one past the longest stays out.
    const double s = typedSpeed();
    if (s >= 0 && s <= kLongestSpeed) speed_ = static_cast<float>(s);
}

int ShutterSpeedInputViewController::pickerViewNumberOfRowsInComponent(platform::PickerView&, int) {
    return static_cast<int>(speeds_.size()) + 1;
}

std::optional<std::string> ShutterSpeedInputViewController::pickerViewTitleForRowForComponent(platform::PickerView&,
                                                                                              int row, int) {
    if (row == 0) return platform::localizedString("custom_shutter_speed", "Calculators");
    if (row < 0 || row > static_cast<int>(speeds_.size())) return std::nullopt;
    return speeds_[row - 1].text();
}

void ShutterSpeedInputViewController::pickerViewDidSelectRowInComponent(platform::PickerView&, int row, int) {
    if (row <= 0 || row > static_cast<int>(speeds_.size())) return;
    speed_ = speeds_[row - 1].value();
    refreshInputValues();
}

bool ShutterSpeedInputViewController::textFieldShouldEndEditing(platform::TextField& f) {
    return InputFields::textMayEndEditing(f.text());
}

void ShutterSpeedInputViewController::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    const bool editing = (minutesField_ && minutesField_->valueField()->isFirstResponder()) ||
                         (secondsField_ && secondsField_->valueField()->isFirstResponder());
    if (editing) {
        if (minutesField_) minutesField_->valueField()->resignFirstResponder();
        if (secondsField_) secondsField_->valueField()->resignFirstResponder();
        return;
    }
    CalculatorPickerInputViewController::touchesBegan(touches, event);
}

platform::Size ShutterSpeedInputViewController::contentSize() {
    view()->layoutIfNeeded();
    const double picker = pickerView() ? pickerView()->frame().height() : kPickerHeight;
    return {320, 122 + picker - platform::NavigationBar::kHeight};
}

void ShutterSpeedInputViewController::viewWillTransitionToSize(platform::Size size,
                                                               platform::TransitionCoordinator& coordinator) {
    CalculatorPickerInputViewController::viewWillTransitionToSize(size, coordinator);
    if (!DevicePlatform::supportsLandscape() || DevicePlatform::hasBigScreen()) return;
    auto weak = std::weak_ptr<ShutterSpeedInputViewController>(
        std::static_pointer_cast<ShutterSpeedInputViewController>(shared_from_this()));
    coordinator.animateAlongsideTransition([weak] {
        if (auto self = weak.lock()) self->layoutPicker();
    });
}

void ShutterSpeedInputViewController::calculatorInputValueUnloadView() {
    CalculatorPickerInputViewController::calculatorInputValueUnloadView();
    minutesField_.reset();
    secondsField_.reset();
    fieldsContainer_.reset();
}

}  // namespace skyvela
