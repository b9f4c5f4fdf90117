#pragma once
// The ISO popover: a wheel over the standard ISO values.
#include <cstdint>
#include <vector>

#include "calculators/inputs/CalculatorPickerInputViewController.h"

namespace skyvela {

class ISOInputViewController : public CalculatorPickerInputViewController {
public:
    // The ISO is kept as a whole number (the fraction is dropped).
    static std::shared_ptr<ISOInputViewController> create(const std::string& title, double iso);

    std::int64_t iso() const { return iso_; }
    const std::vector<long>& values() const { return values_; }

    int pickerViewNumberOfRowsInComponent(platform::PickerView&, int) override;
    std::optional<std::string> pickerViewTitleForRowForComponent(platform::PickerView&, int row, int) override;
    void pickerViewDidSelectRowInComponent(platform::PickerView&, int row, int) override;

protected:
    ISOInputViewController(const std::string& title, double iso);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void selectInitialRows() override;

private:
    std::int64_t iso_;
    std::vector<long> values_;
};

}  // namespace skyvela
