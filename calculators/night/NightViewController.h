#pragma once
// The frame of the night-sky camera views: it hosts one view as a child screen and keeps it
// supplied with a place, a date and the working time zone — following the device, asking for a
// place when none is known, looking up the zone of a place typed by hand, and the information
// screens' place-and-date settings sheet behind its settings button. Subclasses choose the view.
#include <memory>
#include <optional>

#include "ar/ARViewController.h"
#include "ar/BodyInfoARViewController.h"
#include "info/screen/LocationInfoQuboPlaceViewController.h"
#include "ui/SVViewControllerDelegate.h"

namespace skyvela {

class NightViewController : public LocationInfoQuboPlaceViewController, public HeightARViewControllerDelegate {
public:
    static constexpr const char* kClassName = "NightViewController";
    // The frame alone: the place, the date and the settings button, hosting no view.
    static std::shared_ptr<NightViewController> create() { return platform::makeShared<NightViewController>(); }
    ~NightViewController() override;

    // The camera view to host; the base hosts none.
    virtual std::shared_ptr<BodyInfoARViewController> createARViewController() { return nullptr; }

    const std::shared_ptr<BodyInfoARViewController>& arViewController() const { return arViewController_; }
    bool firstTime() const { return firstTime_; }
    void setFirstTime(bool value) { firstTime_ = value; }
    bool isClosing() const { return isClosing_; }

    void showAR();
    void doSettings();
    virtual void doDone();
    void startUpdatingLocationIfNecessary() override;
    void manageLocationServicesDisabledState();
    void showLatLonInputViewControllerIfPositionNotSet();
    void nightUnloadView();

    // DetailViewController
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void didReceiveMemoryWarning() override;

    // HeightARViewControllerDelegate
    void heightARViewControllerDidClose(platform::ViewController& controller) override;
    // PositionManagerDelegate
    void positionManagerDidDeniedLocatingPosition(PositionManager& manager) override;
    void positionManagerDidUpdateToLocationGoodAccuracy(PositionManager& manager, const platform::Location& location,
                                                        bool goodAccuracy) override;
    // BodyInfoPositionPickerViewControllerDelegate
    void bodyInfoPositionPickerViewControllerDidUpdateLocation(LocationInfoQuboPositionPickerViewController& picker,
                                                              const std::optional<platform::Location>& location,
                                                              bool autoUpdate) override;
    // LocationInfoQuboMainViewControllerProtocol
    void locationInfoQuboMainInfoViewControllerDidChangeToMjdDate(platform::ViewController& sender, double mjd) override;

protected:
    NightViewController() = default;
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void timeZoneDidUpdate() override;
    void placeDidChangeByHand() override;
    void willLeaveWithoutAPlace() override { isClosing_ = true; }
    // Shows the view; without a place and without following the device, asks for a place once.
    void showARAskingForAPlace();
    // The settings sheet when it is the screen on show of what this screen presents.
    std::shared_ptr<platform::ViewController> presentedSettings() const;

    std::shared_ptr<BodyInfoARViewController> arViewController_;
    bool isClosing_ = false;
    bool eyeHeightAsked_ = false;  // the eye height was asked for (and answered, or cancelled)
};

// The night sky over the camera picture at the information screens' place, following the present.
class NightLocationARViewController : public NightViewController {
public:
    static constexpr const char* kClassName = "NightLocationARViewController";
    static std::shared_ptr<NightLocationARViewController> create() {
        return platform::makeShared<NightLocationARViewController>();
    }
    std::shared_ptr<BodyInfoARViewController> createARViewController() override;
    void viewDidLoad() override;

protected:
    NightLocationARViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
};

}  // namespace skyvela
