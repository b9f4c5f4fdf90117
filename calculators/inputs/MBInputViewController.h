#pragma once
// The file-size popover, in megabytes.
#include "calculators/inputs/SingleFieldInputViewController.h"

namespace skyvela {

class MBInputViewController : public SingleFieldInputViewController {
public:
    static std::shared_ptr<MBInputViewController> create(const std::string& title, float megabytes) {
        return platform::makeShared<MBInputViewController>(title, megabytes);
    }
    float megabytes() const { return megabytes_; }
    double totalMegas() const { return fieldNumber(); }
    // 0.01 MB to 1,000,000 MB (a terabyte) a photo; anything else stays out.
    static constexpr double kSmallest = 0.01, kLargest = 1.0e6;
    void updateValue() override {
        SingleFieldInputViewController::updateValue();
        if (valueField() && totalMegas() >= kSmallest && totalMegas() <= kLargest) megabytes_ = static_cast<float>(totalMegas());
    }
    std::optional<std::string> outOfRangeMessage() override;

protected:
    MBInputViewController(const std::string& title, float mb) : SingleFieldInputViewController(title), megabytes_(mb) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    std::string unitsText() const override;
    std::string valueText() const override;

private:
    float megabytes_;
};

}  // namespace skyvela
