#include "calculators/inputs/CalculatorPickerInputViewController.h"

#include "core/geo/ColorConstants.h"
#include "platform/ui/NavigationBar.h"
#include "ui/UIColor.h"

namespace skyvela {

void CalculatorPickerInputViewController::loadView() {
    CalculatorInputValueViewController::loadView();
    const platform::Rect b = view()->bounds();
    picker_ = platform::PickerView::create({0, 0, b.width(), kPickerHeight});
    picker_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    picker_->setFont(platform::Font::boldSystemFont(20));
    // The wheel lies on the component background (white in the light appearance, black in the
    // dark one): its rows take the label colour of the appearance.
    picker_->setTextColor(platform::Color::labelColor());
    pickerBackground_ = platform::View::create({0, b.height() - kPickerHeight, b.width(), kPickerHeight});
    pickerBackground_->setBackgroundColor(uiColor(ColorConstants::componentBackgroundColor()));
    pickerBackground_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth |
                                           platform::AutoresizingMask::FlexibleTopMargin);
    pickerBackground_->addSubview(picker_);
    view()->addSubview(pickerBackground_);
}

void CalculatorPickerInputViewController::layoutPicker() {
    if (!picker_ || !isViewLoaded()) return;
    const platform::Rect b = view()->bounds();
    pickerBackground_->setFrame({0, b.height() - kPickerHeight, b.width(), kPickerHeight});
    picker_->setFrame({0, 0, b.width(), kPickerHeight});
}

void CalculatorPickerInputViewController::viewDidLoad() {
    CalculatorInputValueViewController::viewDidLoad();
    auto self = std::static_pointer_cast<CalculatorPickerInputViewController>(shared_from_this());
    picker_->setDataSource(self);
    picker_->setDelegate(self);
    selectInitialRows();
}

platform::Size CalculatorPickerInputViewController::contentSize() {
    view()->layoutIfNeeded();
    return {320, (picker_ ? picker_->frame().height() : kPickerHeight) - platform::NavigationBar::kHeight};
}

void CalculatorPickerInputViewController::calculatorInputValueUnloadView() {
    picker_.reset();
    pickerBackground_.reset();
}

}  // namespace skyvela
