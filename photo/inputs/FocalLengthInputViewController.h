#pragma once
// The focal-length popover: the lens's focal length entered as its real value or as the 35 mm
// equivalent of the current camera, the total with up to two teleconverters (chosen on a pushed
// screen), and an optional lock switch. The value is always kept as the real focal length.
#include <memory>
#include <string>

#include "photo/CameraValuesFormatter.h"
#include "photo/inputs/CalculatorInputValueViewController.h"
#include "photo/inputs/FocalLengthInputView.h"
#include "platform/ui/TableView.h"
#include "ui/KTSwitch.h"

namespace skyvela {

class FocalLengthInputViewController : public CalculatorInputValueViewController,
                                       public CalculatorInputValueViewControllerDelegate,
                                       public platform::TableViewDataSource,
                                       public platform::TableViewDelegate {
public:
    static std::shared_ptr<FocalLengthInputViewController> create(const std::string& title, float focalLength,
                                                                  float teleconverter1, float teleconverter2,
                                                                  float cropFactor, int type);
    static std::shared_ptr<FocalLengthInputViewController> create(const std::string& title, float focalLength,
                                                                  float teleconverter1, float teleconverter2,
                                                                  float cropFactor, int type, bool showLockButton,
                                                                  bool lockFocalLength);

    float focalLength() const { return focalLength_; }
    int focalLengthType() const { return focalLengthType_; }
    float teleconverter1() const { return teleconverter1_; }
    float teleconverter2() const { return teleconverter2_; }
    bool lockFocalLength() const { return lockFocalLength_; }
    float cropFactor() const { return cropFactor_; }
    FocalLengthInputView* focalLengthInputView() const { return inputView_.get(); }

    // The field's focal length in metres: times the crop factor for the 35 mm equivalent.
    float shownFocalLength() const;
    float totalTeleconverter() const;
    // The factors that are not 1 (nor 0 or less), formatted and joined with " + "; "none" for none.
    std::string teleconverterText() const;
    void refreshInputValues();

    void updateValue() override;
    std::optional<std::string> outOfRangeMessage() override;
    platform::Size contentSize() override;
    platform::PopoverArrowDirection arrowDirection() override;
    void calculatorInputValueUnloadView() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void segmentedControlValueChanged(platform::Control& sender);

    // The teleconverter screen closed with Done.
    void inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& inputViewController) override;

    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return 64;
    }
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

protected:
    FocalLengthInputViewController(const std::string& title, float focalLength, float t1, float t2, float cropFactor,
                                   int type, bool showLockButton, bool lockFocalLength);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void backgroundTapped(platform::GestureRecognizer& recognizer);
    // The lens's focal length (metres) the field's number stands for; none for text that is no number.
    std::optional<float> typedFocalLength() const;
    float focalLength_;
    float teleconverter1_;
    float teleconverter2_;
    float cropFactor_;
    int focalLengthType_;
    bool showLockButton_;
    bool lockFocalLength_;
    CameraValuesFormatter formatter_;
    std::shared_ptr<FocalLengthInputView> inputView_;
    std::shared_ptr<KTSwitch> lockSwitch_;
};

}  // namespace skyvela
