#pragma once
// The planner's altitudes: for the red pin and, while it is shown, the black pin, whether the
// altitude is looked up or set by hand, the manual altitude, an offset added to it and the total.
// Values are held in metres and shown in the user's unit. The screen changes no pin by itself:
// the planner writes its values back with updateRedPinAltitudes/updateBlackPinAltitudes after a
// close with Done.
#include <memory>
#include <string>

#include "core/geo/PinLocation.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/NumberFormatter.h"
#include "ui/KTSwitch.h"
#include "ui/KTTextFieldWithUnits.h"
#include "ui/SVTableViewController.h"
#include "ui/SVViewControllerDelegate.h"

namespace skyvela {

class Obstacle;

class AltitudesViewController : public SVTableViewController {
public:
    static constexpr const char* kClassName = "AltitudesViewController";
    static constexpr float kFeetPerMetre = 3.28084f;

    static std::shared_ptr<AltitudesViewController> initWithRedPin(const PinLocation& redPin, const Obstacle& blackPin);
    // With the stored pins (opening by name).
    static std::shared_ptr<AltitudesViewController> create();
    ~AltitudesViewController() override;

    std::shared_ptr<SVViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SVViewControllerDelegate> d) { delegate_ = std::move(d); }

    bool redPinAltitudeManual() const { return redPinAltitudeManual_; }
    float redPinAltitude() const { return redPinAltitude_; }
    float redPinAltitudeOffset() const { return redPinAltitudeOffset_; }
    bool blackPinAltitudeManual() const { return blackPinAltitudeManual_; }
    float blackPinAltitude() const { return blackPinAltitude_; }
    float blackPinAltitudeOffset() const { return blackPinAltitudeOffset_; }
    bool blackPinVisible() const { return blackPinVisible_; }
    float unitsFactor() const { return unitsFactor_; }
    const std::string& unitsString() const { return unitsString_; }

    KTSwitch* rpAltitudeSwitch() const { return rpAltitudeSwitch_.get(); }
    KTSwitch* bpAltitudeSwitch() const { return bpAltitudeSwitch_.get(); }
    KTTextFieldWithUnits* rpAltitudeTextField() const { return rpAltitudeTextField_.get(); }
    KTTextFieldWithUnits* rpAltitudeOffsetTextField() const { return rpAltitudeOffsetTextField_.get(); }
    KTTextFieldWithUnits* bpAltitudeTextField() const { return bpAltitudeTextField_.get(); }
    KTTextFieldWithUnits* bpAltitudeOffsetTextField() const { return bpAltitudeOffsetTextField_.get(); }
    platform::Label* rpTotalAltitudeLabel() const { return rpTotalAltitudeLabel_.get(); }
    platform::Label* bpTotalAltitudeLabel() const { return bpTotalAltitudeLabel_.get(); }
    platform::Label* footerLabel() const { return footerLabel_.get(); }

    // Writes this screen's values of that pin into `pin`. A pin that was looked up automatically
    // when the screen opened and still is keeps its own altitude (a pending or missing look-up
    // stays what it is rather than becoming sea level).
    void updateRedPinAltitudes(PinLocation& pin) const;
    void updateBlackPinAltitudes(PinLocation& pin) const;
    void doDone();
    void doCancel();

    void switchChanged(KTSwitch& sender);
    void textFieldDidChange(const void* sender);
    void textFieldDidClearValue(const platform::Notification& notification);
    void keyboardWasShown(const platform::Notification& notification);
    void keyboardWillHide(const platform::Notification& notification);
    void refreshTotals();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    int numberOfSectionsInTableView(platform::TableView& tv) override { return blackPinVisible_ ? 2 : 1; }
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::TableView& tv, int section) override { return 32; }
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tv, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;
    bool customTableViewDidTouchBackground(SVTableView& table) override;

protected:
    AltitudesViewController(const PinLocation& redPin, const Obstacle& blackPin);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::string formatted(float metres) const;
    // "--" for a height that is not known (offline, not looked up yet), as the planner's panel says.
    std::string totalText(bool known, float altitude, float offset) const;
    void writeBack(PinLocation& pin, bool manual, bool manualAtOpening, bool known, float altitude, float offset) const;
    std::shared_ptr<KTTextFieldWithUnits> makeField();
    std::shared_ptr<platform::Label> makeTotalLabel();

    std::weak_ptr<SVViewControllerDelegate> delegate_;
    platform::NumberFormatter numberFormatter_;
    bool redPinAltitudeManual_ = false, redPinManualAtOpening_ = false;
    float redPinAltitude_ = 0, redPinAltitudeOffset_ = 0;
    bool redPinAltitudeKnown_ = false;
    bool blackPinAltitudeManual_ = false, blackPinManualAtOpening_ = false;
    float blackPinAltitude_ = 0, blackPinAltitudeOffset_ = 0;
    bool blackPinAltitudeKnown_ = false;
    bool blackPinVisible_ = true;
    float unitsFactor_ = 1;
    std::string unitsString_;
    std::shared_ptr<KTSwitch> rpAltitudeSwitch_, bpAltitudeSwitch_;
    std::shared_ptr<KTTextFieldWithUnits> rpAltitudeTextField_, rpAltitudeOffsetTextField_, bpAltitudeTextField_,
        bpAltitudeOffsetTextField_;
    std::shared_ptr<platform::Label> rpTotalAltitudeLabel_, bpTotalAltitudeLabel_, footerLabel_;
};

}  // namespace skyvela
