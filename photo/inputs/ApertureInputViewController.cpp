#include "photo/inputs/ApertureInputViewController.h"

#include "core/geo/ColorConstants.h"
#include "photo/ApertureManager.h"
#include "platform/ui/NavigationBar.h"
#include "ui/DevicePlatform.h"
#include "ui/UIColor.h"

namespace skyvela {

std::shared_ptr<ApertureInputViewController> ApertureInputViewController::create(const std::string& title,
                                                                                 const Aperture& aperture) {
    return platform::makeShared<ApertureInputViewController>(title, aperture);
}

void ApertureInputViewController::loadView() {
    CalculatorInputValueViewController::loadView();
    const platform::Rect b = view()->bounds();
    picker_ = platform::PickerView::create({0, 0, b.width(), 216});
    picker_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    picker_->setFont(platform::Font::boldSystemFont(20));
    // The wheel lies on the component background (white in the light appearance, black in the
    // dark one): its rows take the label colour of the appearance.
    picker_->setTextColor(platform::Color::labelColor());
    pickerBackground_ = platform::View::create({0, b.height() - 216, b.width(), 216});
    pickerBackground_->setBackgroundColor(uiColor(ColorConstants::componentBackgroundColor()));
    pickerBackground_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth |
                                           platform::AutoresizingMask::FlexibleTopMargin);
    pickerBackground_->addSubview(picker_);
    view()->addSubview(pickerBackground_);
}

void ApertureInputViewController::viewDidLoad() {
    CalculatorInputValueViewController::viewDidLoad();
    auto self = std::static_pointer_cast<ApertureInputViewController>(shared_from_this());
    picker_->setDataSource(self);
    picker_->setDelegate(self);
    const auto& stops = ApertureManager::sharedInstance().stops();
    int row = -1;
    for (std::size_t i = 0; i < stops.size(); ++i)
        if (stops[i] == aperture_) row = static_cast<int>(i);
    if (row < 0 && !stops.empty()) {
        // Not one of the current stops (the scale changed): the first stop stands in for it.
        row = 0;
        aperture_ = stops.front();
    }
    if (row >= 0) picker_->selectRow(row, 0, false);
}

int ApertureInputViewController::pickerViewNumberOfRowsInComponent(platform::PickerView&, int) {
    return static_cast<int>(ApertureManager::sharedInstance().stops().size());
}

std::optional<std::string> ApertureInputViewController::pickerViewTitleForRowForComponent(platform::PickerView&,
                                                                                          int row, int) {
    const auto& stops = ApertureManager::sharedInstance().stops();
    if (row < 0 || row >= static_cast<int>(stops.size())) return std::nullopt;
    return formatter_.formatAperture(static_cast<float>(stops[row].fstop()));
}

void ApertureInputViewController::pickerViewDidSelectRowInComponent(platform::PickerView&, int row, int) {
    const auto& stops = ApertureManager::sharedInstance().stops();
    if (row >= 0 && row < static_cast<int>(stops.size())) aperture_ = stops[row];
}

platform::Size ApertureInputViewController::contentSize() {
    view()->layoutIfNeeded();
    return {320, picker_->frame().height() - platform::NavigationBar::kHeight};
}

platform::PopoverArrowDirection ApertureInputViewController::arrowDirection() {
    return DevicePlatform::isPortrait() ? platform::PopoverArrowDirection::Up : platform::PopoverArrowDirection::Left;
}

void ApertureInputViewController::calculatorInputValueUnloadView() {
    picker_.reset();
    pickerBackground_.reset();
}

}  // namespace skyvela
