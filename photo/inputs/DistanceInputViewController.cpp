#include "photo/inputs/DistanceInputViewController.h"

#include <cmath>

#include "core/geo/DistanceUnitsManager.h"
#include "photo/CameraValuesFormatter.h"
#include "photo/inputs/InputNumbers.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "ui/DevicePlatform.h"

namespace skyvela {

namespace {

std::shared_ptr<KTTextFieldWithUnits> makeField(platform::Rect frame, const std::string& unitsKey) {
    auto field = KTTextFieldWithUnits::create(frame);
    field->setFontSize(17);
    field->units()->setText(platform::localizedString(unitsKey, "Common"));
    field->valueField()->setKeyboardType(platform::KeyboardType::DecimalPad);
    field->setAutoresizingMask(platform::AutoresizingMask::FlexibleLeftMargin |
                               platform::AutoresizingMask::FlexibleRightMargin);
    return field;
}

// Empty or unreadable text counts as 0.
// Empty or unreadable text counts as 0. None for a number no distance can have: a negative one
// (a desktop keyboard types the minus sign a decimal pad lacks; negative distances stand for
// infinity) or one beyond a float.
std::optional<float> fieldNumber(const KTTextFieldWithUnits* field) {
    if (!field) return 0.0f;
    const double v = InputNumbers::parse(field->valueField()->text()).value_or(0);
    if (v < 0 || !InputNumbers::fitsFloat(v)) return std::nullopt;
    return static_cast<float>(v);
}

}  // namespace

std::shared_ptr<DistanceInputViewController> DistanceInputViewController::create(const std::string& title,
                                                                                 float distance) {
    return platform::makeShared<DistanceInputViewController>(title, distance, true);
}

DistanceInputViewController::DistanceInputViewController(const std::string& title, float distance, bool showKeyboard)
    : CalculatorInputValueViewController(title), distance_(distance), showKeyboard_(showKeyboard) {}

DistanceInputViewController::~DistanceInputViewController() { platform::RunLoop::main().cancelPerforms(this); }

void DistanceInputViewController::setDistance(float d) {
    distance_ = d;
    refreshDistanceText();
}

void DistanceInputViewController::loadView() {
    CalculatorInputValueViewController::loadView();
    imperial_ = DistanceUnitsManager::sharedInstance().currentUnits() != 0;
    const double w = view()->bounds().width();
    if (!imperial_) {
        distanceField_ = makeField({(w - 175) / 2, 40, 175, 42}, "unit_abbr_m");
        view()->addSubview(distanceField_);
    } else {
        const double x = (w - 280) / 2;
        distanceField_ = makeField({x, 40, 133, 42}, useMiles_ ? "unit_abbr_mi" : "unit_abbr_ft");
        secondField_ = makeField({x + 133 + 14, 40, 133, 42}, useMiles_ ? "unit_abbr_ft" : "unit_abbr_in");
        view()->addSubview(distanceField_);
        view()->addSubview(secondField_);
    }
    refreshDistanceText();
}

void DistanceInputViewController::viewDidAppear(bool animated) {
    CalculatorInputValueViewController::viewDidAppear(animated);
    if (!showKeyboard_ || !distanceField_) return;
    std::weak_ptr<DistanceInputViewController> weak =
        std::static_pointer_cast<DistanceInputViewController>(shared_from_this());
    auto focus = [weak] {
        if (auto self = weak.lock(); self && self->distanceField_) self->distanceField_->valueField()->becomeFirstResponder();
    };
    if (DevicePlatform::hasBigScreen())
        platform::RunLoop::main().performAfterDelay(this, kKeyboardDelayOnBigScreens, focus);
    else
        focus();
}

void DistanceInputViewController::refreshDistanceText() {
    if (!distanceField_) return;
    const float d = getDistanceValue();
    auto set = [](KTTextFieldWithUnits* f, const std::string& text) {
        if (f) f->valueField()->setText(text);
    };
    if (d < 0) {
        set(distanceField_.get(), "0");
        set(secondField_.get(), "0");
        return;
    }
    if (!imperial_) {
        set(distanceField_.get(), InputNumbers::format(d, 2));
        return;
    }
    if (!useMiles_) {
        const float feet = d * 3.28084f;
        const float whole = std::trunc(feet);
        set(distanceField_.get(), InputNumbers::format(whole, 0));
        set(secondField_.get(), InputNumbers::format((feet - whole) * 12.0f, 0));
        return;
    }
    const float miles = d * 0.6213712f / 1000.0f;
    if (miles < 1) {
        set(distanceField_.get(), "0");
        set(secondField_.get(), InputNumbers::format(d * 3.28084f, 0));
    } else {
        set(distanceField_.get(), InputNumbers::format(miles, 2));
        set(secondField_.get(), "0");
    }
}

std::optional<float> DistanceInputViewController::typedDistance() const {
    if (!distanceField_) return std::nullopt;
    const std::optional<float> first = fieldNumber(distanceField_.get());
    const std::optional<float> second = fieldNumber(secondField_.get());
    if (!first || !second) return std::nullopt;
    float value;
    if (!imperial_) {
        value = *first;
    } else if (!useMiles_) {
        value = (*first + *second * 0.083333336f) * 0.3048f;
    } else {
        const float miles = *first * 1.609344f * 1000.0f;
        const float feet = *second * 0.3048f;
        value = static_cast<float>(static_cast<double>(miles) + static_cast<double>(feet));
    }
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::string> DistanceInputViewController::outOfRangeMessage() {
    if (!distanceField_) return std::nullopt;
    // 0 (an empty field) leaves the distance as it was; anything else is a distance from above 0
    // to the longest one.
    const auto value = typedDistance();
    if (value && (*value == 0 || (*value >= kShortestDistance && *value <= kLongestDistance))) return std::nullopt;
    CameraValuesFormatter f;
    return rangeMessage(f.formatDistance(kShortestDistance, true, true), f.formatDistance(kLongestDistance, true, true));
}

void DistanceInputViewController::updateValue() {
    CalculatorInputValueViewController::updateValue();
    const auto value = typedDistance();
    if (!value || *value == 0 || *value < kShortestDistance || *value > kLongestDistance) return;
    setDistanceValue(*value);
}

bool DistanceInputViewController::anyFieldEditing() const {
    return (distanceField_ && distanceField_->valueField()->isEditing()) ||
           (secondField_ && secondField_->valueField()->isEditing());
}

void DistanceInputViewController::calculatorInputValueUnloadView() {
    distanceField_.reset();
    secondField_.reset();
}

}  // namespace skyvela
