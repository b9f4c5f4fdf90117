#include "info/screen/LocationInfoQuboPlaceViewController.h"

#include "core/geo/ColorConstants.h"
#include "core/geo/LocationManagerSkyvela.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "core/geo/TimeZoneEstimator.h"
#include "core/geo/TimeZoneRequestOperation.h"
#include "info/screen/InfoPlace.h"
#include "info/screen/LocationInfoQuboSettingsViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "ui/CommonText.h"
#include "ui/ScreenSkyvela.h"
#include "ui/UIColor.h"

namespace skyvela {
namespace {

LocationInfoQuboPlaceViewController::TimeZoneLookupFactory& lookupFactory() {
    static LocationInfoQuboPlaceViewController::TimeZoneLookupFactory f;
    return f;
}

}  // namespace

void LocationInfoQuboPlaceViewController::setTimeZoneLookupFactory(TimeZoneLookupFactory factory) {
    lookupFactory() = std::move(factory);
}

void LocationInfoQuboPlaceViewController::setUp() {
    DetailViewController::setUp();
    quboData_ = LocationInfoQuboData::create();
    positionManager_ = PositionManager::create();
    positionManager_->setDelegate(sharedAs<PositionManagerDelegate>());
    geoNameOperationsQueue_ = std::make_shared<platform::OperationQueue>();
    // On first use a device that knows its place is followed; its place is there at once, so the
    // first page shows it, in its own zone, without asking.
    followDeviceOnFirstUse();
    auto& defaults = skyvelaUserDefaults();
    if (defaults.boolForKey(kBodyInfoTrackLocationKey) && !quboData_->location())
        if (auto place = currentDevicePlace()) quboData_->setLocation(*place);
    // The working zone of the screen, chosen once.
    if (defaults.boolForKey(kBodyInfoTrackLocationKey) && quboData_->autoDetectTimeZone()) {
        applyWorkingTimeZone(devicePlaceZone().value_or(platform::TimeZone::systemTimeZone()));
    } else if (const auto name = defaults.stringForKey(kBodyInfoTimezoneKey)) {
        if (const auto zone = platform::TimeZone::timeZoneWithName(*name)) applyWorkingTimeZone(*zone);
    }
}

LocationInfoQuboPlaceViewController::~LocationInfoQuboPlaceViewController() {
    if (positionManager_) {
        positionManager_->setDelegate({});
        positionManager_->stopUpdatingLocation();
    }
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    platform::RunLoop::main().cancelPerforms(this);
    applyWorkingTimeZone(platform::TimeZone::systemTimeZone());
    for (auto& op : timeZoneOperations_) {
        op->setDelegate({});
        op->cancel();
    }
    if (geoNameOperationsQueue_) geoNameOperationsQueue_->cancelAllOperations();
}

bool LocationInfoQuboPlaceViewController::locationServicesUsable() const {
    return LocationManagerSkyvela::locationServicesEnabledOrAuthorized();
}

void LocationInfoQuboPlaceViewController::loadView() {
    platform::Rect frame = ScreenSkyvela::appFrame();
    frame.origin = {0, 0};
    if (auto* nav = navigationController()) frame.size.height -= nav->navigationBar()->frame().size.height;
    auto root = platform::View::create(frame);
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    setView(root);
}

void LocationInfoQuboPlaceViewController::observeBecomingActive() {
    std::weak_ptr<LocationInfoQuboPlaceViewController> weak = sharedAs<LocationInfoQuboPlaceViewController>();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::Application::kDidBecomeActiveNotification, [weak](const platform::Notification&) {
            if (auto s = weak.lock()) s->startUpdatingLocationIfNecessary();
        });
}

// --- Device location -----------------------------------------------------------------------

bool LocationInfoQuboPlaceViewController::startUpdatingLocationIfStale() {
    if (!locationServicesUsable()) return false;
    if (!skyvelaUserDefaults().boolForKey(kBodyInfoTrackLocationKey)) return false;
    if (!firstTime_ && quboData_->location()) {
        const double age = platform::Date::now().timeIntervalSinceDate(quboData_->location()->timestamp);
        if (age <= kMaximumFixAge) return false;
    }
    firstTime_ = false;
    positionManager_->startUpdatingLocation();
    return true;
}

void LocationInfoQuboPlaceViewController::presentPositionPicker(platform::ViewController& host) {
    auto picker = LocationInfoQuboPositionPickerViewController::create();
    picker->setDelegate(sharedAs<BodyInfoPositionPickerViewControllerDelegate>());
    auto nav = platform::NavigationController::create(picker);
    std::weak_ptr<LocationInfoQuboPlaceViewController> weak = sharedAs<LocationInfoQuboPlaceViewController>();
    std::weak_ptr<platform::NavigationController> weakNav = nav;
    picker->navigationItem().setLeftBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Cancel, [weak, weakNav](platform::BarButtonItem&) {
            auto presented = weakNav.lock();
            if (!presented) return;
            auto alert = platform::AlertController::create(common("no_location_warning_title"),
                                                           common("no_location_warning_message"));
            alert->addAction(platform::AlertAction::create(common("no"), platform::AlertActionStyle::Cancel));
            alert->addAction(platform::AlertAction::create(
                common("yes"), platform::AlertActionStyle::Default, [weak, weakNav](platform::AlertAction&) {
                    if (auto s = weak.lock()) s->willLeaveWithoutAPlace();
                    auto n = weakNav.lock();
                    if (!n) return;
                    n->dismissViewController(true, [weak] {
                        auto s = weak.lock();
                        if (s && s->navigationController()) s->navigationController()->popViewController(true);
                    });
                }));
            presented->presentViewController(alert, true);
        }));
    host.presentViewController(nav, true);
}

// --- Answers of the main page --------------------------------------------------------------

void LocationInfoQuboPlaceViewController::locationInfoQuboMainInfoViewControllerDidChangeToLocation(
    platform::ViewController&, const std::optional<platform::Location>& location, bool autoUpdate) {
    if (autoUpdate && locationServicesUsable()) {
        quboData_->setLocation(std::nullopt);
        startUpdatingLocationIfNecessary();  // the zone follows with the first fix
        return;
    }
    positionManager_->stopUpdatingLocation();
    quboData_->setLocation(location);
    recalculateTimeZoneAfterPause();
    placeDidChangeByHand();
}

void LocationInfoQuboPlaceViewController::locationInfoQuboMainInfoViewControllerDidChangeAutoTimeZone(platform::ViewController&,
                                                                                                    bool flag) {
    const bool tracking = skyvelaUserDefaults().boolForKey(kBodyInfoTrackLocationKey);
    quboData_->setAutoDetectTimeZone(flag);
    if (tracking && flag) followDevicePlace();
    else if (flag) recalculateTimeZoneAfterPause();
}

// --- Time zone -----------------------------------------------------------------------------

std::optional<platform::TimeZone> LocationInfoQuboPlaceViewController::devicePlaceZone() const {
    const auto& location = quboData_->location();
    return location ? TimeZoneEstimator::estimatedTimeZone(location->coordinate) : std::nullopt;
}

void LocationInfoQuboPlaceViewController::followDevicePlace() {
    if (!quboData_->autoDetectTimeZone()) return;
    // On a desktop the device is a place file: the machine's zone says nothing of it. The place's
    // own zone applies at once; a configured time-zone service is asked too and has the last word.
    if (const auto zone = devicePlaceZone(); zone && !(*zone == platform::TimeZone::defaultTimeZone())) updateTimeZone(*zone);
    recalculateTimeZoneAfterPause();
}

void LocationInfoQuboPlaceViewController::recalculateTimeZoneAfterPause() {
    auto& loop = platform::RunLoop::main();
    loop.cancelPerforms(this);
    std::weak_ptr<LocationInfoQuboPlaceViewController> weak = sharedAs<LocationInfoQuboPlaceViewController>();
    loop.performAfterDelay(this, kTimeZoneDebounce, [weak] {
        if (auto s = weak.lock()) s->recalculateTimeZone();
    });
}

void LocationInfoQuboPlaceViewController::recalculateTimeZone() {
    if (!quboData_->autoDetectTimeZone() || !quboData_->location()) return;
    const auto coordinate = quboData_->location()->coordinate;
    std::shared_ptr<WebServiceRequestOperation> op =
        lookupFactory() ? lookupFactory()(coordinate) : TimeZoneRequestOperation::create(coordinate);
    if (!op) return;
    // Only the latest place counts: an earlier look-up still under way is dropped.
    for (auto& earlier : timeZoneOperations_) {
        earlier->setDelegate({});
        earlier->cancel();
    }
    timeZoneOperations_.clear();
    op->setDelegate(sharedAs<WebServiceRequestOperationDelegate>());
    timeZoneOperations_.push_back(op);
    latestTimeZoneOperation_ = op;
    geoNameOperationsQueue_->addOperation(op);
}

void LocationInfoQuboPlaceViewController::webServiceRequestOperationDidLookUpTimezone(
    WebServiceRequestOperation& operation, const std::optional<platform::TimeZone>& zone) {
    if (latestTimeZoneOperation_.lock().get() != &operation) return;
    if (!zone || *zone == platform::TimeZone::defaultTimeZone()) return;
    updateTimeZone(*zone);
}

void LocationInfoQuboPlaceViewController::updateTimeZone(const platform::TimeZone& zone) {
    applyWorkingTimeZone(zone);
    auto& defaults = skyvelaUserDefaults();
    defaults.setObject(platform::PlistValue(zone.name()), kBodyInfoTimezoneKey);
    defaults.synchronize();
    timeZoneDidUpdate();
}

}  // namespace skyvela
