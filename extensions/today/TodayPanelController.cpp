/*
 * Drives two of the Today panels along one chain: a place arrives, processNewLocation puts it in
 * the model and computes from it, displayData hands the model to the view, and the view's content
 * height goes into the controller's preferred size. The shared base class finds the place, first
 * in the saved settings, then through the location manager. loadView has to run before viewDidLoad
 * starts the chain, because showing data and showing the disabled state both write to todayView_.
 * Each processed place is saved to the shared settings again, where the next start finds it.
 */
#include "extensions/today/TodayPanelController.h"

#include <cmath>

#include "core/geo/LocationUtils.h"
#include "core/geo/PlacemarkSkyvela.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "extensions/today/TodayNightView.h"
#include "extensions/today/TodayView.h"
#include "extensions/widget/LocationWidget.h"
#include "extensions/widget/WidgetConfiguration.h"
#include "platform/ui/Screen.h"

namespace skyvela {
namespace {

// Sets only the coordinate, which is all the settings give back; the other fields keep their
// defaults.
platform::Location locationAt(double latitude, double longitude) {
    platform::Location l;
    l.coordinate = {latitude, longitude};
    return l;
}

}  // namespace

// --- Shared ---------------------------------------------------------------------------------------

void TodayLocationPanelController::startFollowingLocation(bool restoreAddress, bool displayAtStart) {
    // Created before anything else here: the restored address and processNewLocation write
    // straight into the model.
    model_ = TodayViewModel::create();
    platform::UserDefaults& settings = skyvelaUserDefaults();
    if (hasMigratedDefault()) {
        // Only a starting value: a fix from the location manager replaces it further down, and
        // without a fix this place is the one processed.
        if (const auto saved = LocationWidget::savedLocation(&settings))
            currentLocation_ = locationAt(saved->latitude, saved->longitude);
        if (restoreAddress)
            if (auto address = settings.stringForKey(kTodayExtensionAddress)) model_->setPostalAddress(*address);
    }
    // A missing factory and a factory that returns null end the same way, in the disabled state. A
    // restored place stays in currentLocation_ for the next appearance.
    locationManager_ = services_.makeLocationManager ? services_.makeLocationManager() : nullptr;
    if (!locationManager_) {
        manageLocationServicesDisabledState();
        return;
    }
    // Set before authorization is requested, so that the answer finds its receiver. The cast is
    // needed because the delegate interface is a separate base class from the view controller.
    locationManager_->setDelegate(std::dynamic_pointer_cast<TodayLocationManagerDelegate>(shared_from_this()));
    const auto status = locationManager_->authorizationStatus();
    if (locationManager_->locationServicesEnabled() && status != platform::AuthorizationStatus::Denied) {
        // The start stops here until the user has answered;
        // locationManagerDidChangeAuthorizationStatus carries on from there.
        if (status == platform::AuthorizationStatus::NotDetermined) {
            locationManager_->requestWhenInUseAuthorization();
            return;
        }
        if (auto fix = locationManager_->location()) currentLocation_ = fix;
        if (currentLocation_) {
            processNewLocation(currentLocation_);
            // The information panel passes true and draws now; the night panel passes false and
            // has its first drawing in viewWillAppear.
            if (displayAtStart) displayData();
        }
        locationManager_->startMonitoringSignificantLocationChanges();
    } else {
        manageLocationServicesDisabledState();
    }
}

// Computes again even when the place is unchanged, because the results depend on the day as well.
// Without a place the view keeps what the start left in it.
void TodayLocationPanelController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    if (!currentLocation_) return;
    processNewLocation(currentLocation_);
    displayData();
}

void TodayLocationPanelController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    if (locationManager_) locationManager_->stopMonitoringSignificantLocationChanges();
}

// A grant uses the manager's present fix, if it has one, at once. A denial shows the disabled
// state, and other statuses start monitoring as long as location services are on.
void TodayLocationPanelController::locationManagerDidChangeAuthorizationStatus(platform::AuthorizationStatus status) {
    if (status == platform::AuthorizationStatus::AuthorizedWhenInUse) {
        if (auto fix = locationManager_ ? locationManager_->location() : std::nullopt) {
            currentLocation_ = fix;
            processNewLocation(currentLocation_);
            displayData();
        }
    } else if (status == platform::AuthorizationStatus::Denied) {
        manageLocationServicesDisabledState();
    } else if (locationManager_ && locationManager_->locationServicesEnabled()) {
        locationManager_->startMonitoringSignificantLocationChanges();
    }
}

void TodayLocationPanelController::locationManagerDidUpdateLocations(const std::vector<platform::Location>& locations) {
    if (locations.empty()) return;
    // The newest location comes last in the list, so earlier ones are skipped.
    currentLocation_ = locations.back();
    processNewLocation(currentLocation_);
    displayData();
}

// Redraws from what the model already holds, without computing anew. The completion is told
// newData even when there is no place, and an empty completion is allowed.
void TodayLocationPanelController::widgetPerformUpdateWithCompletionHandler(
    std::function<void(platform::WidgetUpdateResult)> completion) {
    if (currentLocation_) displayData();
    if (completion) completion(platform::WidgetUpdateResult::newData);
}

// --- Information panel ----------------------------------------------------------------------------

TodayViewController::~TodayViewController() {
    // The view and the manager are shared objects and may outlive the controller, so both are
    // detached. Either is null if loading never got that far.
    if (todayView_) todayView_->setDelegate({});
    if (locationManager_) locationManager_->setDelegate({});
}

// The base class goes first, since it provides the view whose bounds size the panel's own view.
void TodayViewController::loadView() {
    platform::ViewController::loadView();
    todayView_ = TodayView::create(view()->bounds());
    todayView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
    todayView_->setDelegate(std::dynamic_pointer_cast<TodayViewDelegate>(shared_from_this()));
    view()->addSubview(todayView_);
}

void TodayViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    if (extensionContext().supportsDisplayModes()) {
        extensionContext().setWidgetLargestAvailableDisplayMode(platform::WidgetDisplayMode::expanded);
        todayView_->setMarginInsets(kTodayPanelMarginInsets);
    }
    // Last, because it can call displayData or the disabled state at once, and by then the view
    // should have its margins.
    startFollowingLocation(true, true);
}

// Coordinate, zone and name go into the model before calculateData; the geocoder's answer may come
// later and changes only the name. The far-move test stands before saveDeviceCoordinate, so that
// it compares with the place saved earlier and not with the new one.
void TodayViewController::processNewLocation(const std::optional<platform::Location>& location) {
    if (!location) return;
    const platform::LocationCoordinate2D c = location->coordinate;
    platform::UserDefaults& settings = skyvelaUserDefaults();
    model_->setCurrentLocation(c);
    model_->setTimeZone(services_.zoneForCoordinate ? services_.zoneForCoordinate(c) : std::nullopt);
    // A place is always named: by its coordinate until the geocoder answers, also after a far move
    // (the old place's name must not stand for the new one).
    if (!model_->postalAddress() || LocationWidget::isFarFromSavedLocation(&settings, c))
        model_->setPostalAddress(LocationUtils::latLonStringWithCoordinate(c));
    if (services_.geocoder) {
        // The callback owns a reference to the controller, which therefore lives until the
        // geocoder lets go of the callback. The coordinate is captured by value for the same
        // reason: it may be needed after this method has returned.
        auto self = std::static_pointer_cast<TodayViewController>(shared_from_this());
        services_.geocoder->reverseGeocodeLocation(
            *location, [self, c](const std::vector<platform::Placemark>& placemarks, const std::optional<platform::Error>& error) {
                // An error names the place by its coordinate. An empty answer keeps the present
                // name, and so does a placemark without a short title.
                if (error) {
                    self->model_->setPostalAddress(LocationUtils::latLonStringWithCoordinate(c));
                } else if (!placemarks.empty()) {
                    if (auto title = PlacemarkSkyvela::shortTitle(placemarks.front())) self->model_->setPostalAddress(*title);
                    self->displayData();
                }
                platform::UserDefaults& d = skyvelaUserDefaults();
                // Stored whatever the outcome, the coordinate text included; the next start reads
                // it back through restoreAddress.
                if (self->model_->postalAddress()) d.setObject(platform::PlistValue(*self->model_->postalAddress()), kTodayExtensionAddress);
                d.synchronize();
            });
    }
    model_->calculateData();
    // The callers in the base class pass currentLocation_ itself, which makes this a
    // self-assignment; it matters for a caller that brings another location.
    currentLocation_ = location;
    LocationWidget::saveDeviceCoordinate(&settings, c);
}

void TodayViewController::displayData() { todayView_->updateData(model_); }

// A null model is the view's sign that no location is available.
void TodayViewController::manageLocationServicesDisabledState() { todayView_->updateData(nullptr); }

void TodayViewController::updateWidgetHeight() {
    const double h = todayView_->contentHeight();
    if (preferredContentSize().height != h) setPreferredContentSize({view()->frame().size.width, std::trunc(h)});
}

void TodayViewController::todayViewDidLayout() { updateWidgetHeight(); }

// The view is switched first, so that contentHeight measures the new mode. Compact takes the
// host's maximum size as it is, for example 359 by 110; expanded keeps the width and cuts the
// content height to whole points, 240.7 becoming 240.
void TodayViewController::widgetActiveDisplayModeDidChange(platform::WidgetDisplayMode mode, platform::Size maximumSize) {
    todayView_->setShowExpanded(mode == platform::WidgetDisplayMode::expanded);
    if (mode == platform::WidgetDisplayMode::compact) setPreferredContentSize(maximumSize);
    else setPreferredContentSize({view()->frame().size.width, std::trunc(todayView_->contentHeight())});
}

// Any type other than kTodayTapSun opens the moon page.
void TodayViewController::todayViewDidTapOnView(platform::View&, long type, long) {
    extensionContext().openURL(type == kTodayTapSun ? "skyvela://sun" : "skyvela://moon");
}

// --- Night panel ----------------------------------------------------------------------------------

TodayNightViewController::~TodayNightViewController() {
    if (todayView_) todayView_->setDelegate({});
    if (locationManager_) locationManager_->setDelegate({});
}

void TodayNightViewController::loadView() {
    platform::ViewController::loadView();
    todayView_ = TodayNightView::create(view()->bounds());
    todayView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
    todayView_->setDelegate(std::dynamic_pointer_cast<TodayViewDelegate>(shared_from_this()));
    view()->addSubview(todayView_);
}

// Compact is the largest mode on offer, so this panel never expands. No address is restored
// because the night panel does not set or look up one.
void TodayNightViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    if (extensionContext().supportsDisplayModes()) {
        extensionContext().setWidgetLargestAvailableDisplayMode(platform::WidgetDisplayMode::compact);
        todayView_->setMarginInsets(kTodayPanelMarginInsets);
    }
    startFollowingLocation(false, false);
}

void TodayNightViewController::processNewLocation(const std::optional<platform::Location>& location) {
    if (!location) return;
    model_->setCurrentLocation(location->coordinate);
    model_->setTimeZone(services_.zoneForCoordinate ? services_.zoneForCoordinate(location->coordinate) : std::nullopt);
    // Needs the coordinate and the zone set just above. The night panel computes only its night
    // data here.
    model_->calculateNightData();
    currentLocation_ = location;
    LocationWidget::saveDeviceCoordinate(&skyvelaUserDefaults(), location->coordinate);
}

// This controller does not handle todayViewDidLayout, so the height has to be brought up to date
// after each change of data.
void TodayNightViewController::displayData() {
    todayView_->updateData(model_);
    updateWidgetHeight();
}

void TodayNightViewController::manageLocationServicesDisabledState() {
    todayView_->updateData(nullptr);
    updateWidgetHeight();
}

void TodayNightViewController::updateWidgetHeight() {
    const double h = todayView_->contentHeight();
    // Sets the size only when the height differs, so repeated updates with equal content do not
    // ask the host to resize.
    if (preferredContentSize().height != h) setPreferredContentSize({view()->frame().size.width, h});
}

void TodayNightViewController::todayViewDidTapOnView(platform::View&, long, long) {
    // Without a place there is nothing to hand over: the planner opens as it was.
    if (const auto& place = model_ ? model_->currentLocation() : std::nullopt) {
        // Hands over the model's zone too, so that the planner starts with the times the panel
        // showed.
        TodayUtils::setDefaultPlannerPosition(*place, widgetNow(), model_->timeZone());
        TodayUtils::setCurrentPlannerPanelIndex(
            platform::Screen::main().idiom() == platform::UserInterfaceIdiom::Phone ? 6 : 3);
        TodayUtils::setPlannerMilkyWayVisible(true);
    }
    // Opened after the settings are written, since the planner takes its place, page and layer
    // from them.
    extensionContext().openURL("skyvela://planner");
}

}  // namespace skyvela
