#include "calculators/inputs/FilterInputViewController.h"

#include <cmath>

namespace skyvela {

std::shared_ptr<FilterInputViewController> FilterInputViewController::create(const std::string& title, float filter,
                                                                             float fraction) {
    return platform::makeShared<FilterInputViewController>(title, filter, fraction);
}

FilterInputViewController::FilterInputViewController(const std::string& title, float filter, float fraction)
    : CalculatorPickerInputViewController(title),
      filter_(filter),
      filterFraction_(fraction),
      filters_(CameraFilter::standardFilters()),
      fractions_(CameraFilter::standardFractionFilters()) {}

void FilterInputViewController::selectInitialRows() {
    int row = 0;
    if (auto nearest = CameraFilter::findNearestCameraFilter(filter_, filters_)) {
        // The nearest filter's row: the same stops and the same name (two filters share 10 stops).
        for (std::size_t i = 0; i < filters_.size(); ++i)
            if (filters_[i].fStopReduction() == nearest->fStopReduction() &&
                filters_[i].description() == nearest->description())
                row = static_cast<int>(i);
    }
    pickerView()->selectRow(row, 0, false);
    long fractionRow = 0;
    if (filterFraction_ > 0) fractionRow = CameraFilter::indexForFractionFilterValue(filterFraction_, fractions_);
    pickerView()->selectRow(static_cast<int>(std::max(0L, fractionRow)), 1, false);
}

int FilterInputViewController::pickerViewNumberOfRowsInComponent(platform::PickerView&, int component) {
    return static_cast<int>(component == 0 ? filters_.size() : fractions_.size());
}

std::string FilterInputViewController::titleForFilterRow(int row) const {
    if (row < 0 || row >= static_cast<int>(filters_.size())) return {};
    const CameraFilter& f = filters_[row];
    if (f.description()) return f.stopReductionText() + " (" + *f.description() + ")";
    return f.stopReductionText();
}

std::optional<std::string> FilterInputViewController::pickerViewTitleForRowForComponent(platform::PickerView&, int row,
                                                                                        int component) {
    if (component == 0) return titleForFilterRow(row);
    if (row < 0 || row >= static_cast<int>(fractions_.size())) return std::nullopt;
    return CameraFilter::textForFractionalStops(fractions_[row]);
}

std::optional<double> FilterInputViewController::pickerViewWidthForComponent(platform::PickerView& pv, int component) {
    const double width = std::floor(pv.bounds().width());
    const double first = std::floor(width * 0.7);
    return component == 0 ? first : pv.bounds().width() - first;
}

void FilterInputViewController::pickerViewDidSelectRowInComponent(platform::PickerView& pv, int row, int component) {
    // Choosing no filter clears the fraction; a fraction may still be picked on its own afterwards.
    if (component == 0 && row == 0) pv.selectRow(0, 1, true);
    const int filterRow = pv.selectedRowInComponent(0);
    const int fractionRow = pv.selectedRowInComponent(1);
    if (filterRow >= 0 && filterRow < static_cast<int>(filters_.size())) filter_ = filters_[filterRow].fStopReduction();
    if (fractionRow >= 0 && fractionRow < static_cast<int>(fractions_.size())) filterFraction_ = fractions_[fractionRow];
}

}  // namespace skyvela
