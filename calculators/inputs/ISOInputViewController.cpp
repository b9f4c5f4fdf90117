#include "calculators/inputs/ISOInputViewController.h"

#include <cmath>
#include <limits>

#include "photo/Iso.h"

namespace skyvela {

namespace {
std::int64_t wholeIso(double iso) {
    if (!std::isfinite(iso)) return 0;
    if (iso >= 9.0e18) return std::numeric_limits<std::int64_t>::max();
    if (iso <= -9.0e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(iso);
}
}  // namespace

std::shared_ptr<ISOInputViewController> ISOInputViewController::create(const std::string& title, double iso) {
    return platform::makeShared<ISOInputViewController>(title, iso);
}

ISOInputViewController::ISOInputViewController(const std::string& title, double iso)
    : CalculatorPickerInputViewController(title), iso_(wholeIso(iso)), values_(Iso::standardISOValues()) {}

void ISOInputViewController::selectInitialRows() {
    int row = 0;
    for (std::size_t i = 0; i < values_.size(); ++i)
        if (values_[i] == iso_) row = static_cast<int>(i);
    pickerView()->selectRow(row, 0, false);
}

int ISOInputViewController::pickerViewNumberOfRowsInComponent(platform::PickerView&, int) {
    return static_cast<int>(values_.size());
}

std::optional<std::string> ISOInputViewController::pickerViewTitleForRowForComponent(platform::PickerView&, int row, int) {
    if (row < 0 || row >= static_cast<int>(values_.size())) return std::nullopt;
    return std::to_string(values_[row]);
}

void ISOInputViewController::pickerViewDidSelectRowInComponent(platform::PickerView&, int row, int) {
    if (row >= 0 && row < static_cast<int>(values_.size())) iso_ = values_[row];
}

}  // namespace skyvela
