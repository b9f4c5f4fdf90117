#pragma once
// The ND filter popover: one wheel of standard filters (whole stops) and one of fractions of a stop.
#include <vector>

#include "calculators/inputs/CalculatorPickerInputViewController.h"
#include "photo/CameraFilter.h"

namespace skyvela {

class FilterInputViewController : public CalculatorPickerInputViewController {
public:
    static std::shared_ptr<FilterInputViewController> create(const std::string& title, float filter, float fraction);

    float filter() const { return filter_; }
    float filterFraction() const { return filterFraction_; }
    const std::vector<CameraFilter>& filters() const { return filters_; }
    const std::vector<float>& fractions() const { return fractions_; }
    // "3 stops (ND8/0.9)", or the stop text alone for a filter without an ND name.
    std::string titleForFilterRow(int row) const;

    int numberOfComponentsInPickerView(platform::PickerView&) override { return 2; }
    int pickerViewNumberOfRowsInComponent(platform::PickerView&, int component) override;
    std::optional<std::string> pickerViewTitleForRowForComponent(platform::PickerView&, int row, int component) override;
    std::optional<double> pickerViewWidthForComponent(platform::PickerView& pv, int component) override;
    void pickerViewDidSelectRowInComponent(platform::PickerView& pv, int row, int component) override;

protected:
    FilterInputViewController(const std::string& title, float filter, float fraction);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void selectInitialRows() override;

private:
    float filter_;
    float filterFraction_;
    std::vector<CameraFilter> filters_;
    std::vector<float> fractions_;
};

}  // namespace skyvela
