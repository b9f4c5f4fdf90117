#pragma once
// A value popover with one 175-point field (frames per second, megabytes): the field takes the
// keyboard when shown; a touch outside closes it as Done only while the value is above 0.
#include "photo/inputs/CalculatorInputValueViewController.h"
#include "platform/ui/TextField.h"
#include "ui/KTTextFieldWithUnits.h"

namespace skyvela {

class SingleFieldInputViewController : public CalculatorInputValueViewController, public platform::TextFieldDelegate {
public:
    KTTextFieldWithUnits* valueField() const { return field_.get(); }
    // The field's number (0 when empty or unreadable).
    double fieldNumber() const;

    void loadView() override;
    void viewDidAppear(bool animated) override;
    void calculatorInputValueUnloadView() override { field_.reset(); }
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    bool textFieldShouldEndEditing(platform::TextField& f) override;
    void textFieldDidEndEditing(platform::TextField& f) override { updateValue(); }

protected:
    using CalculatorInputValueViewController::CalculatorInputValueViewController;
    virtual std::string unitsText() const = 0;
    virtual std::string valueText() const = 0;

private:
    std::shared_ptr<KTTextFieldWithUnits> field_;
};

}  // namespace skyvela
