#pragma once
// The aperture popover: a wheel over the current stop scale; choosing a row sets the aperture.
#include <memory>

#include "photo/Aperture.h"
#include "photo/CameraValuesFormatter.h"
#include "photo/inputs/CalculatorInputValueViewController.h"
#include "platform/ui/PickerView.h"

namespace skyvela {

class ApertureInputViewController : public CalculatorInputValueViewController,
                                    public platform::PickerViewDataSource,
                                    public platform::PickerViewDelegate {
public:
    static std::shared_ptr<ApertureInputViewController> create(const std::string& title, const Aperture& aperture);

    const Aperture& aperture() const { return aperture_; }
    void setAperture(const Aperture& a) { aperture_ = a; }
    platform::PickerView* pickerView() const { return picker_.get(); }

    platform::Size contentSize() override;
    platform::PopoverArrowDirection arrowDirection() override;
    void calculatorInputValueUnloadView() override;
    void loadView() override;
    void viewDidLoad() override;

    int numberOfComponentsInPickerView(platform::PickerView&) override { return 1; }
    int pickerViewNumberOfRowsInComponent(platform::PickerView&, int) override;
    std::optional<std::string> pickerViewTitleForRowForComponent(platform::PickerView&, int row, int) override;
    void pickerViewDidSelectRowInComponent(platform::PickerView&, int row, int) override;

protected:
    ApertureInputViewController(const std::string& title, const Aperture& a)
        : CalculatorInputValueViewController(title), aperture_(a) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    Aperture aperture_;
    CameraValuesFormatter formatter_;
    std::shared_ptr<platform::View> pickerBackground_;
    std::shared_ptr<platform::PickerView> picker_;
};

}  // namespace skyvela
