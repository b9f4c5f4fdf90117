#pragma once
// The frame of the screens that show the information screens' place and instant (the sun, moon
// and meteor screens, the night-sky camera views): it owns the place-and-instant record, follows
// the device when asked (a fix older than kMaximumFixAge is asked for again), asks for a place
// with the position picker, and keeps the working time zone: applied when the screen is made,
// looked up (after a short pause, only the latest place's answer counts) for a place set by hand
// and for the device's place when following it (its estimate applied at once), stored for the
// next visit, and the system zone again when the screen goes.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/geo/PositionManager.h"
#include "core/geo/WebServiceRequestOperationDelegate.h"
#include "info/LocationInfoQuboData.h"
#include "info/screen/LocationInfoQuboMainViewController.h"
#include "info/screen/LocationInfoQuboPositionPickerViewController.h"
#include "platform/foundation/OperationQueue.h"
#include "ui/DetailViewController.h"

namespace skyvela {

class WebServiceRequestOperation;

class LocationInfoQuboPlaceViewController : public DetailViewController,
                                            public PositionManagerDelegate,
                                            public LocationInfoQuboMainViewControllerProtocol,
                                            public WebServiceRequestOperationDelegate,
                                            public BodyInfoPositionPickerViewControllerDelegate {
public:
    static constexpr double kTimeZoneDebounce = 0.4;
    static constexpr double kMaximumFixAge = 600.0;

    // How a time-zone look-up is made (tests install theirs; none: the web service).
    using TimeZoneLookupFactory = std::function<std::shared_ptr<WebServiceRequestOperation>(platform::LocationCoordinate2D)>;
    static void setTimeZoneLookupFactory(TimeZoneLookupFactory factory);

    ~LocationInfoQuboPlaceViewController() override;

    const std::shared_ptr<LocationInfoQuboData>& quboData() const { return quboData_; }
    const std::shared_ptr<PositionManager>& positionManager() const { return positionManager_; }

    // Asks the device for its position when following it and the fix held is missing or stale.
    virtual void startUpdatingLocationIfNecessary() { startUpdatingLocationIfStale(); }
    // Looks up the zone of the place held (when the zone follows the place); earlier look-ups
    // still under way are dropped.
    void recalculateTimeZone();
    // Makes `zone` the working zone and stores it for the next visit.
    void updateTimeZone(const platform::TimeZone& zone);

    // The root view in the panel colour, as tall as the frame below the navigation bar.
    void loadView() override;

    // LocationInfoQuboMainViewControllerProtocol
    void locationInfoQuboMainInfoViewControllerDidChangeToLocation(platform::ViewController& sender,
                                                                 const std::optional<platform::Location>& location,
                                                                 bool autoUpdate) override;
    void locationInfoQuboMainInfoViewControllerDidChangeAutoTimeZone(platform::ViewController& sender, bool flag) override;
    // WebServiceRequestOperationDelegate
    void webServiceRequestOperationDidLookUpTimezone(WebServiceRequestOperation& operation,
                                                     const std::optional<platform::TimeZone>& zone) override;

protected:
    LocationInfoQuboPlaceViewController() = default;
    void setUp() override;
    bool locationServicesUsable() const;
    // startUpdatingLocationIfNecessary() without the screen's own conditions: true when the
    // updates were started.
    bool startUpdatingLocationIfStale();
    // Starts updating when the application becomes active again.
    void observeBecomingActive();
    // recalculateTimeZone() after the pause, the pause starting again at each call.
    void recalculateTimeZoneAfterPause();
    // The followed device has a new place (held in quboData_): with the automatic zone, the
    // place's estimated zone becomes the working one at once and the zone is looked up too.
    void followDevicePlace();
    // The estimated zone of the place held; none without a place.
    std::optional<platform::TimeZone> devicePlaceZone() const;
    // Presents the position picker on `host`; its Cancel button asks whether to leave without a
    // place, and Yes closes the picker and this screen.
    void presentPositionPicker(platform::ViewController& host);

    // Hooks: the working zone changed; a place was set by hand; the user chose to leave without
    // a place.
    virtual void timeZoneDidUpdate() {}
    virtual void placeDidChangeByHand() {}
    virtual void willLeaveWithoutAPlace() {}

    std::shared_ptr<LocationInfoQuboData> quboData_;
    std::shared_ptr<PositionManager> positionManager_;
    std::shared_ptr<platform::OperationQueue> geoNameOperationsQueue_;
    std::vector<std::shared_ptr<WebServiceRequestOperation>> timeZoneOperations_;
    // The operation whose answer counts: the one asked for the latest place.
    std::weak_ptr<WebServiceRequestOperation> latestTimeZoneOperation_;
    bool firstTime_ = true;
    bool askedForPlace_ = false;
};

}  // namespace skyvela
