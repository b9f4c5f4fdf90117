#pragma once
// The shutter-speed popover: a wheel of the standard speeds under a first "custom" row, and above
// it minutes and seconds fields for any other time.
#include <vector>

#include "calculators/inputs/CalculatorPickerInputViewController.h"
#include "photo/ShutterSpeed.h"
#include "platform/ui/TextField.h"
#include "ui/KTTextFieldWithUnits.h"

namespace skyvela {

class ShutterSpeedInputViewController : public CalculatorPickerInputViewController,
                                        public platform::TextFieldDelegate {
public:
    static std::shared_ptr<ShutterSpeedInputViewController> create(const std::string& title, float seconds);
    // The longest time the fields take: 99 h 59 min 59 s, the timer's longest countdown.
    static constexpr double kLongestSpeed = 99 * 3600 + 59 * 60 + 59;

    float speed() const { return speed_; }
    const std::vector<ShutterSpeed>& speeds() const { return speeds_; }
    KTTextFieldWithUnits* minutesField() const { return minutesField_.get(); }
    KTTextFieldWithUnits* secondsField() const { return secondsField_.get(); }
    // The row that shows `seconds`: the nearest standard speed, or the custom row 0 when that speed is
    // more than half a second away.
    int rowForSpeed(float seconds) const;
    // Shows `speed` in the two fields.
    void refreshInputValues();

    void loadView() override;
    std::optional<std::string> outOfRangeMessage() override;
    void updateValue() override;
    void calculatorInputValueUnloadView() override;
    platform::Size contentSize() override;
    platform::PopoverArrowDirection arrowDirection() override { return platform::PopoverArrowDirection::Left; }
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) override;

    int pickerViewNumberOfRowsInComponent(platform::PickerView&, int) override;
    std::optional<std::string> pickerViewTitleForRowForComponent(platform::PickerView&, int row, int) override;
    void pickerViewDidSelectRowInComponent(platform::PickerView&, int row, int) override;

    bool textFieldShouldEndEditing(platform::TextField& f) override;
    void textFieldDidEndEditing(platform::TextField& f) override { updateValue(); }

protected:
    ShutterSpeedInputViewController(const std::string& title, float seconds);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void selectInitialRows() override;

private:
    // The minutes and seconds fields' time, as typed.
    double typedSpeed() const;
    float speed_;
    std::vector<ShutterSpeed> speeds_;
    std::shared_ptr<platform::View> fieldsContainer_;
    std::shared_ptr<KTTextFieldWithUnits> minutesField_, secondsField_;
};

}  // namespace skyvela
