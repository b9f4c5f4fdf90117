#pragma once
// The frame of the night-sky camera views: it hosts one view as a child screen and keeps it
// supplied with a place, a date and the working time zone — following the device, asking for a
// place when none is known, looking up the zone of a place typed by hand, and the information
// screens' place-and-date settings sheet behind its settings button. Subclasses choose the view.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ar/ARViewController.h"
#include "ar/BodyInfoARViewController.h"
#include "core/geo/PositionManager.h"
#include "core/geo/WebServiceRequestOperationDelegate.h"
#include "info/LocationInfoQuboData.h"
#include "info/screen/LocationInfoQuboMainViewController.h"
#include "info/screen/LocationInfoQuboPositionPickerViewController.h"
#include "platform/foundation/OperationQueue.h"
#include "ui/DetailViewController.h"
#include "ui/SVViewControllerDelegate.h"

namespace skyvela {

class WebServiceRequestOperation;

class NightViewController : public DetailViewController,
                            public HeightARViewControllerDelegate,
                            public BodyInfoPositionPickerViewControllerDelegate,
                            public LocationInfoQuboMainViewControllerProtocol,
                            public WebServiceRequestOperationDelegate,
                            public PositionManagerDelegate {
public:
    static constexpr double kMaximumFixAge = 600.0;
    static constexpr double kTimeZoneDebounce = 0.4;

    // How a time-zone look-up is made (tests install theirs; none: the web service).
    using TimeZoneLookupFactory = std::function<std::shared_ptr<WebServiceRequestOperation>(platform::LocationCoordinate2D)>;
    static void setTimeZoneLookupFactory(TimeZoneLookupFactory factory);

    ~NightViewController() override;

    // The camera view to host; the base hosts none.
    virtual std::shared_ptr<BodyInfoARViewController> createARViewController() { return nullptr; }

    const std::shared_ptr<BodyInfoARViewController>& arViewController() const { return arViewController_; }
    const std::shared_ptr<LocationInfoQuboData>& quboData() const { return quboData_; }
    const std::shared_ptr<PositionManager>& positionManager() const { return positionManager_; }
    bool firstTime() const { return firstTime_; }
    void setFirstTime(bool value) { firstTime_ = value; }
    bool isClosing() const { return isClosing_; }

    void showAR();
    void doSettings();
    virtual void doDone();
    void recalculateTimeZone();
    void updateTimeZone(const platform::TimeZone& zone);
    void startUpdatingLocationIfNecessary();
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
    void locationInfoQuboMainInfoViewControllerDidChangeToLocation(platform::ViewController& sender,
                                                                 const std::optional<platform::Location>& location,
                                                                 bool autoUpdate) override;
    void locationInfoQuboMainInfoViewControllerDidChangeAutoTimeZone(platform::ViewController& sender, bool flag) override;
    // WebServiceRequestOperationDelegate
    void webServiceRequestOperationDidLookUpTimezone(WebServiceRequestOperation& operation,
                                                     const std::optional<platform::TimeZone>& zone) override;

protected:
    NightViewController() = default;
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    bool locationServicesUsable() const;
    // Shows the view; without a place and without following the device, asks for a place once.
    void showARAskingForAPlace();
    // The settings sheet when it is the screen on show of what this screen presents.
    std::shared_ptr<platform::ViewController> presentedSettings() const;

    std::shared_ptr<BodyInfoARViewController> arViewController_;
    std::shared_ptr<PositionManager> positionManager_;
    std::shared_ptr<LocationInfoQuboData> quboData_;
    bool firstTime_ = true;
    bool isClosing_ = false;
    bool askedForPlace_ = false;
    std::shared_ptr<platform::OperationQueue> geoNameOperationsQueue_;
    std::vector<std::shared_ptr<WebServiceRequestOperation>> timeZoneOperations_;
    std::weak_ptr<WebServiceRequestOperation> latestTimeZoneOperation_;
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
