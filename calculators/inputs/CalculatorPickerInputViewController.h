#pragma once
// The value popovers that offer a list on a wheel (shutter speed, ISO, EV, filter): the wheel sits
// at the bottom of the view on a strip of the component colour, rows in bold 20-point type, and the
// preferred size is the wheel's height less the navigation bar.
#include <memory>

#include "photo/inputs/CalculatorInputValueViewController.h"
#include "platform/ui/PickerView.h"

namespace skyvela {

class CalculatorPickerInputViewController : public CalculatorInputValueViewController,
                                            public platform::PickerViewDataSource,
                                            public platform::PickerViewDelegate {
public:
    static constexpr double kPickerHeight = 216;

    platform::PickerView* pickerView() const { return picker_.get(); }
    platform::View* pickerBackground() const { return pickerBackground_.get(); }

    platform::Size contentSize() override;
    void calculatorInputValueUnloadView() override;
    void loadView() override;
    void viewDidLoad() override;
    int numberOfComponentsInPickerView(platform::PickerView&) override { return 1; }

protected:
    using CalculatorInputValueViewController::CalculatorInputValueViewController;
    // Selects the rows that show the value (the wheel is loaded by then).
    virtual void selectInitialRows() {}
    // Lays the wheel and its strip at the bottom again (after a rotation on a phone).
    void layoutPicker();

private:
    std::shared_ptr<platform::View> pickerBackground_;
    std::shared_ptr<platform::PickerView> picker_;
};

}  // namespace skyvela
