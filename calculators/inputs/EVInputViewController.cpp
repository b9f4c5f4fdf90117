#include "calculators/inputs/EVInputViewController.h"

#include <algorithm>

namespace skyvela {

std::shared_ptr<EVInputViewController> EVInputViewController::create(const std::string& title, std::int32_t ev) {
    return platform::makeShared<EVInputViewController>(title, ev);
}

void EVInputViewController::selectInitialRows() {
    const std::int64_t clamped = std::clamp<std::int64_t>(ev_, kMinimumEV, kMaximumEV);
    pickerView()->selectRow(static_cast<int>(clamped - kMinimumEV), 0, false);
}

std::optional<std::string> EVInputViewController::pickerViewTitleForRowForComponent(platform::PickerView&, int row, int) {
    return std::to_string(kMinimumEV + row);
}

void EVInputViewController::pickerViewDidSelectRowInComponent(platform::PickerView&, int row, int) {
    ev_ = kMinimumEV + std::clamp(row, 0, kMaximumEV - kMinimumEV);
}

}  // namespace skyvela
