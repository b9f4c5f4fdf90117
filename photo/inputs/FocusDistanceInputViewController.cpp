#include "photo/inputs/FocusDistanceInputViewController.h"

#include <algorithm>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "ui/DevicePlatform.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {
constexpr const char* kRowKeys[] = {"custom_distance", "black_pin_distance", "dof_hyperfocal_distance"};
}

std::shared_ptr<FocusDistanceInputViewController> FocusDistanceInputViewController::create(const std::string& title,
                                                                                           float distance, int type,
                                                                                           bool canSelectHyperfocal) {
    return platform::makeShared<FocusDistanceInputViewController>(title, distance, type, canSelectHyperfocal);
}

FocusDistanceInputViewController::FocusDistanceInputViewController(const std::string& title, float distance, int type,
                                                                   bool canSelectHyperfocal)
    : DistanceInputViewController(title, distance, false),
      focusDistanceType_(type),
      canSelectHyperfocal_(canSelectHyperfocal) {
    if (focusDistanceType_ == Hyperfocal && !canSelectHyperfocal_) focusDistanceType_ = BlackPin;
    if (focusDistanceType_ < Custom || focusDistanceType_ > Hyperfocal) focusDistanceType_ = Custom;
}

void FocusDistanceInputViewController::loadView() {
    DistanceInputViewController::loadView();
    const platform::Rect b = view()->bounds();
    picker_ = platform::PickerView::create({0, 0, b.width(), kPickerHeight});
    picker_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    picker_->setFont(platform::Font::boldSystemFont(20));
    // The wheel lies on the component background (white in the light appearance, black in the
    // dark one): its rows take the label colour of the appearance.
    picker_->setTextColor(platform::Color::labelColor());
    pickerBackground_ = platform::View::create({0, 0, b.width(), kPickerHeight});
    pickerBackground_->setBackgroundColor(uiColor(ColorConstants::componentBackgroundColor()));
    pickerBackground_->addSubview(picker_);
    view()->addSubview(pickerBackground_);
}

void FocusDistanceInputViewController::viewDidLoad() {
    DistanceInputViewController::viewDidLoad();
    auto self = std::static_pointer_cast<FocusDistanceInputViewController>(shared_from_this());
    picker_->setDataSource(self);
    picker_->setDelegate(self);
    picker_->selectRow(focusDistanceType_, 0, false);
    for (auto* f : {distanceField(), secondField()})
        if (f) f->valueField()->setDelegate(self);
}

void FocusDistanceInputViewController::viewDidLayoutSubviews() {
    DistanceInputViewController::viewDidLayoutSubviews();
    if (!pickerBackground_) return;
    const platform::Rect b = view()->bounds();
    // The wheel stands at the bottom, below the fields; where the screen is too low for its whole
    // height (a small phone turned sideways) it gives up rows, down to a few, rather than reach
    // past the screen.
    double h = kPickerHeight;
    double top = std::max(b.height() - h, distanceField()->frame().maxY() + 40);
    if (top + h > b.height()) {
        h = std::max(kMinimumPickerHeight, b.height() - top);
        top = b.height() - h;
    }
    pickerBackground_->setFrame({0, top, b.width(), h});
    picker_->setFrame({0, 0, b.width(), h});
}

std::optional<std::string> FocusDistanceInputViewController::pickerViewTitleForRowForComponent(platform::PickerView&,
                                                                                               int row, int) {
    if (row < 0 || row >= (canSelectHyperfocal_ ? 3 : 2)) return std::nullopt;
    return platform::localizedString(kRowKeys[row], "Calculators");
}

void FocusDistanceInputViewController::pickerViewDidSelectRowInComponent(platform::PickerView&, int row, int) {
    if (row >= 0 && row < (canSelectHyperfocal_ ? 3 : 2)) focusDistanceType_ = row;
}

bool FocusDistanceInputViewController::textFieldShouldChangeCharacters(platform::TextField&, std::size_t, std::size_t,
                                                                       const std::string&) {
    if (focusDistanceType_ != Custom && picker_) {
        focusDistanceType_ = Custom;
        picker_->selectRow(Custom, 0, true);
    }
    return true;
}

void FocusDistanceInputViewController::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    if (anyFieldEditing()) {
        for (auto* f : {distanceField(), secondField()})
            if (f && f->valueField()->isEditing()) f->valueField()->resignFirstResponder();
        return;
    }
    DistanceInputViewController::touchesBegan(touches, event);
}

platform::Size FocusDistanceInputViewController::contentSize() {
    view()->layoutIfNeeded();
    return {320, 122 + kPickerHeight};
}

platform::PopoverArrowDirection FocusDistanceInputViewController::arrowDirection() {
    return DevicePlatform::isPortrait() ? platform::PopoverArrowDirection::Up : platform::PopoverArrowDirection::Left;
}

void FocusDistanceInputViewController::calculatorInputValueUnloadView() {
    DistanceInputViewController::calculatorInputValueUnloadView();
    picker_.reset();
    pickerBackground_.reset();
}

}  // namespace skyvela
