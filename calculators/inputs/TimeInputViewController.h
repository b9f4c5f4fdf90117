#pragma once
// The duration popover: three fields, hours, minutes and seconds (type 0) or days, hours and
// minutes (any other type, which drops the seconds).
#include <array>
#include <cstdint>

#include "photo/inputs/CalculatorInputValueViewController.h"
#include "platform/ui/TextField.h"
#include "ui/KTTextFieldWithUnits.h"

namespace skyvela {

class TimeInputViewController : public CalculatorInputValueViewController, public platform::TextFieldDelegate {
public:
    // The longest time the fields take: 100 days.
    static constexpr double kLongestTime = 100.0 * 86400;
    static std::shared_ptr<TimeInputViewController> create(const std::string& title, float seconds,
                                                           std::int32_t inputType = 0);

    float seconds() const { return seconds_; }
    std::int32_t inputType() const { return inputType_; }
    KTTextFieldWithUnits* field(int i) const { return fields_[i].get(); }
    // The three fields summed as typed (90 minutes count 5400 s).
    double totalSeconds() const;
    void refreshInputValues();

    void loadView() override;
    void viewDidAppear(bool animated) override;
    std::optional<std::string> outOfRangeMessage() override;
    void updateValue() override;
    void calculatorInputValueUnloadView() override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;

    bool textFieldShouldEndEditing(platform::TextField& f) override;
    void textFieldDidEndEditing(platform::TextField& f) override { updateValue(); }

protected:
    TimeInputViewController(const std::string& title, float seconds, std::int32_t type)
        : CalculatorInputValueViewController(title), seconds_(seconds), inputType_(type) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    float seconds_;
    std::int32_t inputType_;
    std::shared_ptr<platform::View> container_;
    std::array<std::shared_ptr<KTTextFieldWithUnits>, 3> fields_;
};

}  // namespace skyvela
