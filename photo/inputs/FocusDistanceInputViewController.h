#pragma once
// The focus-distance popover: a distance entry plus a wheel of what the distance stands for
// (a custom distance, the black pin's distance, the hyperfocal distance). Typing in a field
// selects the custom row.
#include <memory>

#include "photo/inputs/DistanceInputViewController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TextField.h"

namespace skyvela {

class FocusDistanceInputViewController : public DistanceInputViewController,
                                         public platform::PickerViewDataSource,
                                         public platform::PickerViewDelegate,
                                         public platform::TextFieldDelegate {
public:
    enum FocusDistanceType { Custom = 0, BlackPin = 1, Hyperfocal = 2 };
    // The wheel's height, and the least it keeps on a screen too low for it.
    static constexpr double kPickerHeight = 216, kMinimumPickerHeight = 120;

    static std::shared_ptr<FocusDistanceInputViewController> create(const std::string& title, float distance,
                                                                    int focusDistanceType, bool canSelectHyperfocal);

    int focusDistanceType() const { return focusDistanceType_; }
    void setFocusDistanceType(int t) { focusDistanceType_ = t; }
    bool canSelectHyperfocal() const { return canSelectHyperfocal_; }
    platform::PickerView* pickerView() const { return picker_.get(); }
    platform::View* pickerBackground() const { return pickerBackground_.get(); }

    platform::Size contentSize() override;
    platform::PopoverArrowDirection arrowDirection() override;
    void calculatorInputValueUnloadView() override;
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;

    int numberOfComponentsInPickerView(platform::PickerView&) override { return 1; }
    int pickerViewNumberOfRowsInComponent(platform::PickerView&, int) override { return canSelectHyperfocal_ ? 3 : 2; }
    std::optional<std::string> pickerViewTitleForRowForComponent(platform::PickerView&, int row, int) override;
    void pickerViewDidSelectRowInComponent(platform::PickerView&, int row, int) override;

    bool textFieldShouldChangeCharacters(platform::TextField& f, std::size_t location, std::size_t length,
                                         const std::string& replacement) override;

protected:
    FocusDistanceInputViewController(const std::string& title, float distance, int type, bool canSelectHyperfocal);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    int focusDistanceType_;
    bool canSelectHyperfocal_;
    std::shared_ptr<platform::View> pickerBackground_;
    std::shared_ptr<platform::PickerView> picker_;
};

}  // namespace skyvela
