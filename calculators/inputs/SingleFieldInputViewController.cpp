#include "calculators/inputs/SingleFieldInputViewController.h"

#include "calculators/inputs/InputFields.h"

namespace skyvela {

void SingleFieldInputViewController::loadView() {
    CalculatorInputValueViewController::loadView();
    const double w = view()->bounds().width();
    field_ = InputFields::makeField({(w - 175) / 2, 40, 175, 42}, unitsText());
    field_->setAutoresizingMask(platform::AutoresizingMask::FlexibleLeftMargin |
                                platform::AutoresizingMask::FlexibleRightMargin);
    field_->valueField()->setDelegate(std::static_pointer_cast<SingleFieldInputViewController>(shared_from_this()));
    field_->valueField()->setText(valueText());
    view()->addSubview(field_);
}

void SingleFieldInputViewController::viewDidAppear(bool animated) {
    CalculatorInputValueViewController::viewDidAppear(animated);
    if (field_) field_->valueField()->becomeFirstResponder();
}

double SingleFieldInputViewController::fieldNumber() const { return InputFields::number(field_.get()); }

void SingleFieldInputViewController::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    if (!field_ || !(fieldNumber() > 0)) return;
    CalculatorInputValueViewController::touchesBegan(touches, event);
    field_->valueField()->resignFirstResponder();
}

bool SingleFieldInputViewController::textFieldShouldEndEditing(platform::TextField& f) {
    return InputFields::textMayEndEditing(f.text());
}

}  // namespace skyvela
