#include "calculators/inputs/TimeInputViewController.h"

#include <cmath>

#include "calculators/inputs/InputFields.h"
#include "photo/CameraValuesFormatter.h"
#include "photo/inputs/InputNumbers.h"
#include "platform/foundation/Bundle.h"

namespace skyvela {

std::shared_ptr<TimeInputViewController> TimeInputViewController::create(const std::string& title, float seconds,
                                                                         std::int32_t inputType) {
    return platform::makeShared<TimeInputViewController>(title, seconds, inputType);
}

void TimeInputViewController::loadView() {
    CalculatorInputValueViewController::loadView();
    const double w = view()->bounds().width();
    container_ = platform::View::create({(w - 290.5) / 2, 40, 290.5, 42});
    container_->setAutoresizingMask(platform::AutoresizingMask::FlexibleLeftMargin |
                                    platform::AutoresizingMask::FlexibleRightMargin);
    const char* units0[3] = {"unit_abbr_hour", "unit_abbr_minute", "unit_abbr_second"};
    const char* units1[3] = {"unit_abbr_day", "unit_abbr_hour", "unit_abbr_minute"};
    auto self = std::static_pointer_cast<TimeInputViewController>(shared_from_this());
    for (int i = 0; i < 3; ++i) {
        const char* key = inputType_ == 0 ? units0[i] : units1[i];
        fields_[i] = InputFields::makeField({101.5 * i, 0, 87.5, 42}, platform::localizedString(key, "Common"));
        fields_[i]->valueField()->setRightView(nullptr);
        fields_[i]->valueField()->setDelegate(self);
        container_->addSubview(fields_[i]);
    }
    view()->addSubview(container_);
    refreshInputValues();
}

void TimeInputViewController::viewDidAppear(bool animated) {
    CalculatorInputValueViewController::viewDidAppear(animated);
    if (fields_[0]) fields_[0]->valueField()->becomeFirstResponder();
}

void TimeInputViewController::refreshInputValues() {
    if (!fields_[0]) return;
    const double s = std::isfinite(seconds_) ? seconds_ : 0;
    double a, b, c;
    int decimals = 0;
    if (inputType_ == 0) {
        a = std::trunc(std::trunc(s) / 3600);
        b = std::trunc(std::fmod(s / 60, 60));
        c = std::fmod(s, 60);
        decimals = 3;
    } else {
        a = std::trunc(std::trunc(s) / 86400);
        b = std::trunc(std::fmod(s / 3600, 24));
        c = std::fmod(s / 60, 60);
    }
    fields_[0]->valueField()->setText(InputNumbers::format(a, 0));
    fields_[1]->valueField()->setText(InputNumbers::format(b, 0));
    fields_[2]->valueField()->setText(InputNumbers::format(c, decimals));
}

double TimeInputViewController::totalSeconds() const {
    const double a = InputFields::number(fields_[0].get());
    const double b = InputFields::number(fields_[1].get());
    const double c = InputFields::number(fields_[2].get());
    if (inputType_ == 0) return a * 3600 + b * 60 + c;
    return a * 86400 + b * 3600 + c * 60;
}

std::optional<std::string> TimeInputViewController::outOfRangeMessage() {
    if (!fields_[0]) return std::nullopt;
    const double s = totalSeconds();
    if (s >= 0 && s <= kLongestTime) return std::nullopt;
    CameraValuesFormatter f;
    return rangeMessage(f.formatShutterSpeed(0), f.formatTimeDuration(static_cast<float>(kLongestTime), true, true));
}

void TimeInputViewController::updateValue() {
    CalculatorInputValueViewController::updateValue();
    // A negative total or one past the longest stays out (the calculator keeps what it had).
    if (!fields_[0]) return;
    const double s = totalSeconds();
    if (s >= 0 && s <= kLongestTime) seconds_ = static_cast<float>(s);
}

bool TimeInputViewController::textFieldShouldEndEditing(platform::TextField& f) {
    return InputFields::textMayEndEditing(f.text());
}

void TimeInputViewController::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    if (!fields_[0] || totalSeconds() < 0) return;
    for (auto& f : fields_) f->valueField()->resignFirstResponder();
    CalculatorInputValueViewController::touchesBegan(touches, event);
}

void TimeInputViewController::calculatorInputValueUnloadView() {
    for (auto& f : fields_) f.reset();
    container_.reset();
}

}  // namespace skyvela
