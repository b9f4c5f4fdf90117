#pragma once
// The EV popover: a wheel over the whole exposure values -6 to 16.
#include <cstdint>

#include "calculators/inputs/CalculatorPickerInputViewController.h"

namespace skyvela {

class EVInputViewController : public CalculatorPickerInputViewController {
public:
    static constexpr int kMinimumEV = -6;
    static constexpr int kMaximumEV = 16;

    static std::shared_ptr<EVInputViewController> create(const std::string& title, std::int32_t ev);

    std::int64_t ev() const { return ev_; }

    int pickerViewNumberOfRowsInComponent(platform::PickerView&, int) override { return kMaximumEV - kMinimumEV + 1; }
    std::optional<std::string> pickerViewTitleForRowForComponent(platform::PickerView&, int row, int) override;
    void pickerViewDidSelectRowInComponent(platform::PickerView&, int row, int) override;

protected:
    EVInputViewController(const std::string& title, std::int32_t ev)
        : CalculatorPickerInputViewController(title), ev_(ev) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    // A value outside the list shows its nearest end.
    void selectInitialRows() override;

private:
    std::int64_t ev_;
};

}  // namespace skyvela
