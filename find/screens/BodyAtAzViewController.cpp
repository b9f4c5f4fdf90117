/*
 * Lets the user choose a direction from an observer to a target pin and starts a search for the
 * sun or moon at that azimuth. Both positions live in manager_, and currentBearing_ follows from
 * them. A dropped target passes through setObstacleLocation() and updateBearing(); a changed
 * azimuth passes through bearingChanged(), which moves the target and then calls updateBearing()
 * too. That method refreshes pin title, table, map and distance and schedules the target's
 * altitude look-up. Dates and pins are kept in the user defaults, and doSearch() hands the current
 * choice to a results screen.
 */
#include "find/screens/BodyAtAzViewController.h"

#include <cmath>

#include "core/astro/DateEphemeris.h"
#include "core/geo/AltitudeRequestOperation.h"
#include "core/geo/AzimuthManager.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/Formatters.h"
#include "core/geo/LocationUtils.h"
#include "core/geo/PinLocation.h"
#include "core/geo/PlanetHelper.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "find/FindAnalytics.h"
#include "find/results/BodyAtAzFindResultViewController.h"
#include "map/render/MapManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "ui/CommonText.h"
#include "ui/RangeDateTimePickerController.h"
#include "ui/SVTableViewCell.h"
#include "ui/UIColor.h"
#include "ui/ViewSkyvela.h"

namespace skyvela {

namespace {

// A pattern that cannot be formatted is returned unchanged, so the user sees its placeholders
// instead of an empty text.
std::string fmt(const std::string& pattern, const std::vector<std::string>& args) {
    std::vector<platform::FormatArgument> values(args.begin(), args.end());
    return platform::StringFormatter::format(pattern, values).value_or(pattern);
}

// Gives nothing both for a missing key and for a stored value that is not a date, so the
// constructor computes a default in either case.
std::optional<platform::Date> storedDate(const char* key) {
    auto v = skyvelaUserDefaults().objectForKey(key);
    if (!v || !v->dateValue()) return std::nullopt;
    return *v->dateValue();
}

// Clearing and cancelling altitude look-ups: a cleared delegate hears nothing more.
void dropLookups(platform::OperationQueue* queue) {
    if (!queue) return;
    for (auto& op : queue->operations())
        if (auto* w = dynamic_cast<WebServiceRequestOperation*>(op.get())) w->setDelegate({});
    // Cancelling comes last: an operation that still reports while it is being cancelled no longer
    // has a delegate through which it could change a pin.
    queue->cancelAllOperations();
}

}  // namespace

std::shared_ptr<BodyAtAzViewController> BodyAtAzViewController::create() {
    return platform::makeShared<BodyAtAzViewController>();
}

BodyAtAzViewController::BodyAtAzViewController()
    : operationQueue_(std::make_unique<platform::OperationQueue>("find screen")),
      geoNameOperationsQueue_(std::make_shared<platform::OperationQueue>("find altitudes")) {
    manager_ = MapWithSecondaryPinManager::create();
    setMapManager(manager_);
    operationQueue_->setMaxConcurrentOperationCount(1);
    // 180 is due south. It gives the direction in which a target is placed when no stored one can
    // be used; updateBearing() later replaces it with the azimuth measured between the pins.
    currentBearing_ = 180;
    bearingError_ = std::clamp(skyvelaUserDefaults().floatForKey(kAzimuthErrorKey), 0.0f, 5.0f);
    // std::clamp has already turned a stored 7 into 5 and a stored -1 into 0, but it lets NaN
    // through because comparisons with NaN are false. This check catches that case.
    if (!std::isfinite(bearingError_)) bearingError_ = 0;
    manager_->setCurrentAzimuth(180);
    manager_->setAzimuthTolerance(bearingError_);
    startDate_ = storedDate(kStartDateKey).value_or(DateEphemeris::dateWithStartDateTime(platform::Date::now()));
    // A missing end date is derived from startDate_, so the start has to be set first. The picker
    // created here serves just for that calculation; the one shown to the user is made in
    // loadView().
    if (auto end = storedDate(kEndDateKey)) {
        endDate_ = *end;
    } else {
        auto picker = RangeDateTimePickerController::create();
        endDate_ = DateEphemeris::dateWithEndDateTime(picker->endDateFromStartDate(startDate_));
    }
}

BodyAtAzViewController::~BodyAtAzViewController() {
    // Timers are keyed by address, here the object itself and its resetTimer_ member. They are
    // cancelled before the memory can be reused by something else that would then share the key.
    platform::main_clock::cancel(this);
    platform::main_clock::cancel(&resetTimer_);
    // Normally viewWillDisappear() has removed these already; the flag is still set when the
    // screen is destroyed without that call.
    if (observingKeyboard_) {
        auto& center = platform::NotificationCenter::defaultCenter();
        center.removeObserver(this, platform::Window::kKeyboardWillShowNotification);
        center.removeObserver(this, platform::Window::kKeyboardWillHideNotification);
    }
    dropLookups(geoNameOperationsQueue_.get());
    if (bodyAtAzView_) {
        bodyAtAzView_->tableView()->setTableDelegate({});
        bodyAtAzView_->tableView()->setDataSource({});
    }
}

// Keeps the manager's tolerance equal to bearingError_. The pin title and the dark or normal look
// of the pin follow at the next updateBearing(), which reads the member again.
void BodyAtAzViewController::setBearingError(float e) {
    bearingError_ = e;
    manager_->setAzimuthTolerance(e);
}

// currentBearing_ is relative to true north; this converts such a value for display, and
// trueAzimuth() turns a displayed one back. Without an azimuth manager both return their argument,
// so the shown and the kept azimuth are then equal.
double BodyAtAzViewController::shownAzimuth(double a) const {
    auto m = azimuthManager();
    return m ? m->azimuthForAzimuthWithTrueNorth(a) : a;
}

double BodyAtAzViewController::trueAzimuth(double a) const {
    auto m = azimuthManager();
    return m ? m->trueNorthAzimuthFromAzimuth(a) : a;
}

std::shared_ptr<BodyAtAzView> BodyAtAzViewController::makeBodyAtAzView(platform::Rect frame) {
    return BodyAtAzView::initWithBody(bodyType_, frame);
}

std::shared_ptr<platform::View> BodyAtAzViewController::mapContainerView() {
    return bodyAtAzView_ ? bodyAtAzView_->mapViewContainer() : nullptr;
}

// Starts from the region stored under the planner map's keys. The spans are tested as !(x > 0),
// which holds for zero, negative and NaN values alike, so each of these leads to the region around
// the observer.
platform::CoordinateRegion BodyAtAzViewController::getMapBounds() {
    auto& d = skyvelaUserDefaults();
    platform::CoordinateRegion region{{d.doubleForKey(kUserDefaultsPlannerMapLat), d.doubleForKey(kUserDefaultsPlannerMapLng)},
                                      {d.doubleForKey(kUserDefaultsPlannerMapLatDelta),
                                       d.doubleForKey(kUserDefaultsPlannerMapLngDelta)}};
    // Without a planner map to follow: a few kilometres around the observer.
    if (!(region.span.latitudeDelta > 0) || !(region.span.longitudeDelta > 0))
        region = {manager_->getObserver()->coordinate(), {0.08, 0.08}};
    return region;
}

double BodyAtAzViewController::getMapHeading() {
    return skyvelaUserDefaults().doubleForKey(kUserDefaultsPlannerMapHeading);
}

void BodyAtAzViewController::loadView() {
    MapDetailViewController::loadView();
    // Must be read before makeBodyAtAzView(), which passes bodyType_ on to the view. The opener
    // therefore has to set the tag before the view is loaded. Zero selects the sun, and other
    // values are treated as the moon.
    bodyType_ = static_cast<int>(tag());
    const platform::Rect frame = view()->frame();
    auto root = platform::View::create(frame);
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    root->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    setView(root);
    bodyAtAzView_ = makeBodyAtAzView({0, 0, frame.width(), frame.height()});
    bodyAtAzView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    root->addSubview(bodyAtAzView_);
    auto me = self();
    bodyAtAzView_->setDelegate(std::static_pointer_cast<BodyAtAzViewDelegate>(me));
    bodyAtAzView_->tableView()->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(me));
    bodyAtAzView_->tableView()->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(me));
    bodyAtAzView_->tabBar()->setDelegate(std::static_pointer_cast<KTTabBarDelegate>(me));
    // The button belongs to this controller's own navigation item, so a strong capture in its
    // handler would keep the controller alive in a cycle.
    std::weak_ptr<BodyAtAzViewController> weak = me;
    navigationItem().setRightBarButtonItem(platform::BarButtonItem::withImage(
        platform::Image::named("findIcon"), platform::BarButtonItemStyle::Plain, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->doSearch();
        }));
    datePicker_ = RangeDateTimePickerController::create();
    datePicker_->setTitle(eph("ephemeris_date_range_view_title"));
    datePicker_->setDelegate(std::static_pointer_cast<SVViewControllerDelegate>(me));
    // Layout runs before the map is added, so that the container returned by mapContainerView()
    // already has its size. That container does not exist until bodyAtAzView_ has been assigned.
    bodyAtAzView_->layoutIfNeeded();
    addMapView();
    if (mapRendererView_) mapRendererView_->setMapManager(manager_);
}

void BodyAtAzViewController::viewDidLoad() {
    MapDetailViewController::viewDidLoad();
    auto observer = manager_->getObserver();
    if (skyvelaUserDefaults().integerForKey(AltitudeRequestOperation::kElevationsProviderKey) == 1 &&
        observer->altitudeAccuracy() == 0)
        recalculateRedPinAltitude();
    logFindScreenView(bodyType_ != 0 ? "Find moon at azimuth" : "Find sun at azimuth");
    if (pinView_) {
        pinView_->setLocation(observer->coordinate());
    } else {
        if (mapView_) mapView_->setCenterCoordinate(observer->coordinate(), false);
        addPinView(observer->coordinate());
    }
    if (pinView_) pinView_->setSubtitle(fmt("%@: %@", {eph("planner_altitude_text"), observer->altitudeString()}));
    currentPosition_ = pinView_ ? pinView_->getLocation() : observer->coordinate();
    if (mapRendererView_) mapRendererView_->setCenterLocation(currentPosition_);
    dropObstaclePin();
    if (mapRendererView_) {
        mapRendererView_->setHideLines(true);
        mapRendererView_->setExpandLines(false);
        mapRendererView_->setErrorSectorColor(bodyType_ != 0 ? ColorConstants::moonColorWithAlpha(0.5f)
                                                             : ColorConstants::sunColorWithAlpha(0.5f));
        mapRendererView_->setObstacleBearing(static_cast<float>(currentBearing_));
    }
    // The sector has to be known before updateBearing(), which compares the azimuth with it to
    // choose the look of the target pin.
    recalculateVisibilitySector();
    updateBearing();
    refreshMap();
    datePicker_->setStartDate(startDate_);
    datePicker_->setEndDate(endDate_);
}

// The result depends on the body, the observer and both dates, and updateBearing() reads just the
// stored sector. After a change of dates this must run first, or the pin's look is decided with
// the old range.
void BodyAtAzViewController::recalculateVisibilitySector() {
    visibilitySector_ = PlanetHelper().calculateRiseSetSectorForBody(bodyType_, *manager_->getObserver(), startDate_, endDate_);
    if (mapRendererView_) mapRendererView_->setAzimuthVisibilitySector(visibilitySector_);
}

void BodyAtAzViewController::viewDidAppear(bool animated) {
    MapDetailViewController::viewDidAppear(animated);
    if (bodyAtAzView_)
        if (auto selected = bodyAtAzView_->tableView()->indexPathForSelectedRow())
            bodyAtAzView_->tableView()->deselectRowAtIndexPath(*selected, true);
    // The flag pairs one registration with one removal, so appearing twice without disappearing in
    // between does not register the handlers twice. The handlers hold the controller weakly and do
    // nothing once it is gone.
    if (!observingKeyboard_) {
        observingKeyboard_ = true;
        auto& center = platform::NotificationCenter::defaultCenter();
        std::weak_ptr<BodyAtAzViewController> weak = self();
        center.addObserver(this, platform::Window::kKeyboardWillShowNotification, [weak](const platform::Notification& n) {
            if (auto s = weak.lock()) s->keyboardWasShown(n);
        });
        center.addObserver(this, platform::Window::kKeyboardWillHideNotification, [weak](const platform::Notification& n) {
            if (auto s = weak.lock()) s->keyboardWillHide(n);
        });
    }
}

void BodyAtAzViewController::viewWillDisappear(bool animated) {
    MapDetailViewController::viewWillDisappear(animated);
    saveUserDefaults();
    if (observingKeyboard_) {
        observingKeyboard_ = false;
        auto& center = platform::NotificationCenter::defaultCenter();
        center.removeObserver(this, platform::Window::kKeyboardWillShowNotification);
        center.removeObserver(this, platform::Window::kKeyboardWillHideNotification);
    }
}

void BodyAtAzViewController::viewDidDisappear(bool animated) {
    MapDetailViewController::viewDidDisappear(animated);
    // The tolerance is stored here, separately from the pins, which saveUserDefaults() writes when
    // the screen is about to disappear. The constructor reads it back under the same key.
    skyvelaUserDefaults().setFloat(bearingError_, kAzimuthErrorKey);
    skyvelaUserDefaults().synchronize();
    if (cancelOperation_) cancelPendingOperations();
}

void BodyAtAzViewController::refreshMap() {
    MapDetailViewController::refreshMap();
    if (mapView_) manager_->mapDidMove(mapView_.get());
}

void BodyAtAzViewController::mapDidFinishLayoutForFirstTime() {
    MapDetailViewController::mapDidFinishLayoutForFirstTime();
    dropObstaclePin();
    if (pinView_) pinView_->refreshScreenPosition();
    // The first placement ran before the map had its region: the azimuth, the pins' distance and
    // what follows from them are taken again from where the target stands now.
    updateBearing();
}

// ---- Pins ----------------------------------------------------------------------------------------

void BodyAtAzViewController::dropObstaclePinWithAddActionToUndoManager(bool, bool) {
    auto obstacle = manager_->getObstacle();
    auto observer = manager_->getObserver();
    // This has to precede the reading of coordinate(), so that target starts from the stored
    // position when there is one.
    const bool stored = obstacle->refreshFromUserDefaults();
    platform::LocationCoordinate2D target = obstacle->coordinate();
    const bool reset = skyvelaUserDefaults().boolForKey(kResetPinKey);
    // A default target is placed in three cases: a reset was asked for, nothing was stored, or the
    // stored coordinate is invalid. Otherwise the stored position is used as it stands.
    if (reset || !stored || !platform::locationCoordinate2DIsValid(target)) {
        std::weak_ptr<BodyAtAzViewController> weak = self();
        platform::main_clock::cancel(&resetTimer_);
        // The reset flag is cleared after a delay and not at once, so another run within that time
        // still places a default target. Each such run cancels the pending timer and starts it
        // again.
        platform::main_clock::after(&resetTimer_, 1.0, [weak] {
            if (auto s = weak.lock()) s->resetFindPosition();
        });
        if (mapView_) {
            const platform::Point p = mapView_->convertCoordinateToPointToMapView(observer->coordinate(), *mapView_);
            const platform::Rect b = mapView_->bounds();
            const auto x = static_cast<float>(p.x), y = static_cast<float>(p.y);
            const auto W = static_cast<float>(b.size.width), H = static_cast<float>(b.size.height);
            // The offset is two thirds of the way from the observer to the nearest map edge, which
            // keeps the target on screen in whatever direction it lies. On a 320 by 480 map with
            // the observer at (160, 240) the nearest edge is 160 away, so d is about 106.7.
            float d = 2.0f / 3.0f * std::min(std::min(x, W - x), std::min(y, H - y));
            // An observer on or beyond the map's edge leaves no room: keep the pins apart anyway.
            if (!(d > kMinimumTargetOffset)) d = kMinimumTargetOffset;
            // Screen y grows downwards, hence the minus before the cosine. At 180 degrees the sine
            // is 0 and the cosine -1, so with the observer at y = 240 and d = 106.7 the target
            // lands straight below, at about y = 346.7.
            const double b0 = currentBearing_ * M_PI / 180.0;
            target = mapView_->convertPointToCoordinateFromMapView({x + d * std::sin(b0), y - d * std::cos(b0)}, *mapView_);
        }
        // The placement on the map is given up when it yields no valid coordinate, as with no map
        // view and nothing valid stored, or when the target comes too close to the observer. The
        // target is then computed from the observer, a range of 1000 and the current azimuth,
        // without using the map.
        if (!platform::locationCoordinate2DIsValid(target) ||
            LocationUtils::greatCircleDistanceWithSource(observer->coordinate(), target) * 1000.0 < kMinimumTargetDistance)
            target = LocationUtils::calculateDerivedPositionFromSource(observer->coordinate(), 1000.0f,
                                                                       static_cast<float>(currentBearing_));
        // Altitude, offset and accuracy belong to a position, so those loaded for an earlier
        // target are cleared together when a default one takes its place.
        obstacle->setAltitude(PinLocation::kAltitudeLookingUp);
        obstacle->setAltitudeOffset(0);
        obstacle->setAltitudeAccuracy(0);
    }
    // An existing pin view is moved and not created again, so repeated runs leave a single target
    // pin on the map.
    if (obstaclePinView_) {
        obstaclePinView_->setLocation(target);
    } else if (mapView_) {
        obstaclePinView_ = MapPinView::initWithLocation(
            target, mapView_, bodyType_ != 0 ? MapPinView::PinColor::blue : MapPinView::PinColor::yellow, true);
        obstaclePinView_->setDelegate(std::static_pointer_cast<MapPinViewListener>(sharedAs<MapDetailViewController>()));
        if (mapOverlayContainer_) mapOverlayContainer_->addSubview(obstaclePinView_);
        obstaclePinView_->refreshScreenPosition();
    }
    obstacle->setIsVisible(true);
    if (mapRendererView_) mapRendererView_->setObstaclePinVisible(true);
    // The coordinate is read back from the pin view where there is one, so the manager and the
    // renderer get the same position as the pin.
    setObstacleLocation(obstaclePinView_ ? obstaclePinView_->getLocation() : target);
}

void BodyAtAzViewController::resetFindPosition() {
    skyvelaUserDefaults().setBool(false, kResetPinKey);
    skyvelaUserDefaults().synchronize();
}

// Passes a new target position to the manager and the renderer. The coordinate is set before the
// manager is notified, so that it reacts to the new place. The pin view and currentBearing_ are
// left alone: a caller moves the pin itself and calls updateBearing() afterwards.
void BodyAtAzViewController::setObstacleLocation(platform::LocationCoordinate2D c) {
    manager_->getObstacle()->setCoordinate(c);
    manager_->blackPinDidChangePositionOrVisibility();
    if (mapRendererView_) mapRendererView_->setObstaclePinLocation(c);
}

// With an azimuth of 182.34 shown, the number reads 182.3, and numeric input type 1 adds the
// tolerance, as in 182.3°±1.5°. The tolerance drops a zero fraction, so 2 stays 2.
std::string BodyAtAzViewController::targetPinTitle() const {
    const std::string azimuth = pin_text::formatNumber(shownAzimuth(currentBearing_), 1, 1);
    if (numericInputType_ == 1)
        return fmt("%@: %@°±%@°", {eph("pin_target"), azimuth, pin_text::formatNumber(bearingError_, 0, 1)});
    return fmt("%@: %@°", {eph("pin_target"), azimuth});
}

// Measures the azimuth from observer to target and brings everything that depends on it up to
// date. It has to be called after either position has changed, since currentBearing_ is otherwise
// stale.
void BodyAtAzViewController::updateBearing() {
    // Whatever is pending under this key was scheduled for the earlier position, including the
    // delayed look-up set up at the end of this method. A look-up already running is dropped next,
    // so its answer cannot be written to a target that has moved.
    platform::main_clock::cancel(this);
    cancelAltitudeLookups();
    auto observer = manager_->getObserver();
    auto obstacle = manager_->getObstacle();
    double bearing = geodeticCalculator_.geodeticCurveBetweenSource(observer->coordinate(), 0, obstacle->coordinate(), 0)
                         .startAzimuth();
    // Negative angles are brought into the range from 0 to 360: -90 becomes 270. A result that is
    // not finite is ignored and the last azimuth stays in force.
    if (bearing < 0) bearing += 360;
    if (std::isfinite(bearing)) currentBearing_ = bearing;
    if (obstaclePinView_) obstaclePinView_->setTitle(targetPinTitle());
    if (mapRendererView_) {
        mapRendererView_->setObstacleBearing(static_cast<float>(currentBearing_));
        mapRendererView_->setNeedsDisplay();
    }
    if (bodyAtAzView_) bodyAtAzView_->tableView()->reloadData();
    const bool inside = visibilitySector_.isAzimuthAngleInsideSector(currentBearing_, bearingError_);
    // The optional is empty at first, so the first pass sets the pin's look whatever the answer;
    // later passes touch the pin just when it crosses the sector's edge. The tolerance counts too,
    // so an azimuth slightly outside may still be inside.
    if (!pinInsideVisibleSector_ || *pinInsideVisibleSector_ != inside) {
        pinInsideVisibleSector_ = inside;
        if (obstaclePinView_) obstaclePinView_->showDarkVersion(!inside);
    }
    manager_->setCurrentAzimuth(currentBearing_);
    refreshMap();
    recalculatePin2PinDistance();
    std::weak_ptr<BodyAtAzViewController> weak = self();
    // The delay spares requests while the pin is being moved, because each call cancels the one
    // before. Updates at 0, 0.05 and 0.1 lead to a single look-up at 0.3.
    platform::main_clock::after(this, 0.2, [weak] {
        if (auto s = weak.lock()) s->recalculateSecondaryPinAltitude();
    });
}

// The reverse of updateBearing(): it takes currentBearing_ as given and moves the target to that
// direction at the present distance. The closing updateBearing() measures the azimuth again, so
// the value kept in the end is the one read back from the two pins.
void BodyAtAzViewController::bearingChanged() {
    auto observer = manager_->getObserver();
    auto obstacle = manager_->getObstacle();
    // Pins at one place would leave every new azimuth where it was: keep them apart.
    const float range = std::max(pin2pinDistance_, kMinimumTargetDistance);
    const auto destination = LocationUtils::calculateDerivedPositionFromSource(observer->coordinate(), range,
                                                                               static_cast<float>(currentBearing_));
    if (!platform::locationCoordinate2DIsValid(destination)) return;
    // Compared while the obstacle still holds its old coordinate. The distance is on the scale
    // that is multiplied by 1000 elsewhere to match kMinimumTargetDistance, so 0.03 stands for 30
    // there; a smaller move keeps the altitude accuracy and offset.
    if (LocationUtils::greatCircleDistanceWithSource(obstacle->coordinate(), destination) > 0.03) {
        obstacle->setAltitudeAccuracy(0);
        obstacle->setAltitudeOffset(0);
    }
    if (obstaclePinView_) obstaclePinView_->setLocation(destination);
    setObstacleLocation(destination);
    updateBearing();
}

void BodyAtAzViewController::didDropPin(MapPinView& pin, platform::LocationCoordinate2D position) {
    MapDetailViewController::didDropPin(pin, position);
    // Pins are told apart by address. A drop of any other pin ends here, after the base class has
    // dealt with it.
    if (&pin != obstaclePinView_.get()) return;
    auto obstacle = manager_->getObstacle();
    const auto c = MapView::checkCoordinatesBounds(pin.getLocation());
    // This test must come before setObstacleLocation(), which overwrites the old coordinate and
    // would make the distance zero.
    if (LocationUtils::greatCircleDistanceWithSource(obstacle->coordinate(), c) > 0.03) {
        obstacle->setAltitudeAccuracy(0);
        obstacle->setAltitudeOffset(0);
    }
    setObstacleLocation(c);
    // An altitude the user entered survives the move; otherwise the pin shows that a new one is
    // awaited.
    if (!obstacle->isAltitudeSetManually()) obstacle->setAltitude(PinLocation::kAltitudeLookingUp);
    updateBearing();
    saveUserDefaults();
    std::weak_ptr<MapPinView> weakPin = obstaclePinView_;
    // Scheduled after updateBearing(), whose first step cancels everything under this key and
    // would drop the selection as well. The pin is held weakly because it may be gone by then.
    platform::main_clock::after(this, 0.4, [weakPin] {
        if (auto p = weakPin.lock()) p->select();
    });
}

void BodyAtAzViewController::recalculatePin2PinDistance() {
    auto observer = manager_->getObserver();
    // Both heights are passed as 0, so the targets' altitudes have no part in the distance. A
    // result that is not finite is stored as 0, which bearingChanged() raises to
    // kMinimumTargetDistance before using it.
    pin2pinDistance_ = static_cast<float>(
        geodeticCalculator_.geodeticCurveBetweenSource(observer->coordinate(), 0, manager_->getObstacle()->coordinate(), 0)
            .distance());
    if (!std::isfinite(pin2pinDistance_)) pin2pinDistance_ = 0;
}

// ---- Altitudes -----------------------------------------------------------------------------------

void BodyAtAzViewController::recalculateRedPinAltitude() {
    auto observer = manager_->getObserver();
    observer->setAltitude(PinLocation::kAltitudeLookingUp);
    if (pinView_) updateLatLonAltLabel();
    auto op = AltitudeRequestOperation::create(observer->coordinate(), true);
    // Type 0 marks a request for the observer and type 1 one for the target. Both share a queue
    // and a delegate, so this number is what the answer handlers use to pick the pin to change.
    op->setRequestType(0);
    op->setDelegate(std::static_pointer_cast<WebServiceRequestOperationDelegate>(self()));
    geoNameOperationsQueue_->addOperation(op);
}

void BodyAtAzViewController::recalculateSecondaryPinAltitude() {
    auto obstacle = manager_->getObstacle();
    // A target whose altitude is already valid causes no request, yet its subtitle is refreshed
    // below in either case, since the position may have changed.
    if (!obstacle->isAltitudeValid()) {
        obstacle->setAltitude(PinLocation::kAltitudeLookingUp);
        auto op = AltitudeRequestOperation::create(obstacle->coordinate(), true);
        op->setRequestType(1);
        op->setDelegate(std::static_pointer_cast<WebServiceRequestOperationDelegate>(self()));
        geoNameOperationsQueue_->addOperation(op);
    }
    updateSecondaryPinData();
}

void BodyAtAzViewController::webServiceRequestOperationDidLookUpAltitudeWithAccuracy(WebServiceRequestOperation& operation,
                                                                                     float altitude, int accuracy) {
    const auto* request = dynamic_cast<AltitudeRequestOperation*>(&operation);
    // An operation of another kind counts as type 1, so its answer goes to the target. The failure
    // handler follows the same rule.
    const int type = request ? request->requestType() : 1;
    if (type != 0) {
        manager_->getObstacle()->setAltitude(altitude);
        manager_->getObstacle()->setAltitudeAccuracy(accuracy);
    } else {
        manager_->getObserver()->setAltitude(altitude);
        manager_->getObserver()->setAltitudeAccuracy(accuracy);
        if (pinView_) updateLatLonAltLabel();
    }
    updateSecondaryPinData();
}

void BodyAtAzViewController::webServiceRequestOperationDidFailWithError(WebServiceRequestOperation& operation,
                                                                        const std::optional<platform::Error>&) {
    const auto* request = dynamic_cast<AltitudeRequestOperation*>(&operation);
    // Replaces the looking-up mark, which would otherwise stay on the pin after a failed request.
    if (request && request->requestType() == 0) manager_->getObserver()->setAltitude(PinLocation::kAltitudeMissing);
    else manager_->getObstacle()->setAltitude(PinLocation::kAltitudeMissing);
    updateSecondaryPinData();
}

void BodyAtAzViewController::updateSecondaryPinData() {
    if (!obstaclePinView_) return;
    auto observer = manager_->getObserver();
    auto obstacle = manager_->getObstacle();
    const std::string targetText = observer->stringForAltitude(obstacle->totalAltitude());
    // The height difference and the elevation angle need both altitudes; until both are valid the
    // subtitle carries just the target's own.
    if (observer->isAltitudeValid() && obstacle->isAltitudeValid()) {
        // Rounded for the text alone: 120.4 above 95.7 differs by 24.7 and is shown from 25. The
        // elevation angle below is computed from the unrounded altitudes.
        const float diff = std::round(obstacle->totalAltitude() - observer->totalAltitude());
        const auto curve = geodeticCalculator_.geodeticCurveBetweenSource(observer->coordinate(), observer->totalAltitude(),
                                                                          obstacle->coordinate(), obstacle->totalAltitude());
        const std::string e = pin_text::formatNumber(curve.apparentElevation(), 1, 2) + "°";
        obstaclePinView_->setSubtitle(fmt("%@: %@ | %@: %@/%@", {eph("planner_altitude_text"), targetText,
                                                                 eph("planner_altitude_offset"),
                                                                 observer->stringForAltitude(diff), e}));
    } else {
        obstaclePinView_->setSubtitle(fmt("%@: %@", {eph("planner_altitude_text"), targetText}));
    }
}

void BodyAtAzViewController::cancelAltitudeLookups() { dropLookups(geoNameOperationsQueue_.get()); }

void BodyAtAzViewController::cancelPendingOperations() { cancelAltitudeLookups(); }

void BodyAtAzViewController::saveUserDefaults() {
    // Without a target pin nothing is written, so leaving before one was placed does not overwrite
    // the stored observer and target.
    if (!obstaclePinView_) return;
    auto& d = skyvelaUserDefaults();
    d.setObject(platform::PlistValue(manager_->getObserver()->archivedData()), kUserDefaultsPlannerObserver);
    manager_->getObstacle()->saveToUserDefaults();
    d.synchronize();
}

// ---- Table and answers ---------------------------------------------------------------------------

std::shared_ptr<platform::TableViewCell> BodyAtAzViewController::dateRangeCell() {
    auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Value1, "dateRange");
    cell->setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    cell->setTextColor(platform::Color::whiteColor());
    cell->textLabel()->setText(eph("ephemeris_find_date_range"));
    const auto& f = Formatters::sharedInstance().shortDateFormatter();
    if (cell->detailTextLabel())
        cell->detailTextLabel()->setText(fmt("%@ - %@", {f.stringFromDate(startDate_), f.stringFromDate(endDate_)}));
    cell->setShowDisclosureIndicator(true);
    return cell;
}

std::shared_ptr<platform::TableViewCell> BodyAtAzViewController::azimuthCell() {
    // One cell is kept and reused, with its delegate set once. The reload in updateBearing()
    // therefore changes the text of the same cell instead of building a new one.
    if (!segmentedCell_) {
        segmentedCell_ = SVTableViewSegmentedCell::create({eph("ephemeris_azimuth")}, "segmentedCell");
        segmentedCell_->setDelegate(std::static_pointer_cast<SVTableViewSegmentedCellDelegate>(self()));
    }
    if (auto* segment = segmentedCell_->segmentCellForIndex(0))
        if (segment->detailTextLabel())
            segment->detailTextLabel()->setText(pin_text::formatNumber(shownAzimuth(currentBearing_), 1, 1) + "°");
    return segmentedCell_;
}

std::shared_ptr<platform::TableViewCell> BodyAtAzViewController::tableViewCellForRowAtIndexPath(
    platform::TableView&, const platform::IndexPath& path) {
    return path.row == 0 ? dateRangeCell() : azimuthCell();
}

void BodyAtAzViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) {
    if (view()) ViewSkyvela::findAndResignFirstResponder(*view());
    if (path.row == 0) {
        if (auto* nav = navigationController()) {
            // The dates are set again at each opening, because a picker closed without done may
            // still hold a range that was never accepted.
            datePicker_->setStartDate(startDate_);
            datePicker_->setEndDate(endDate_);
            nav->pushViewController(datePicker_, true);
        }
    } else {
        resetToDefaultAzimuthView();
    }
    tv.deselectRowAtIndexPath(path, true);
}

void BodyAtAzViewController::viewControllerDidCloseWithDone(platform::ViewController& screen, bool done) {
    // The input screens get the first look at the answer; one they have taken goes no further.
    if (takeInputAnswer(screen, done)) return;
    if (done && &screen == datePicker_.get()) {
        startDate_ = datePicker_->startDate();
        endDate_ = datePicker_->endDate();
        skyvelaUserDefaults().setObject(platform::PlistValue(startDate_), kStartDateKey);
        skyvelaUserDefaults().setObject(platform::PlistValue(endDate_), kEndDateKey);
        skyvelaUserDefaults().synchronize();
        if (bodyAtAzView_) bodyAtAzView_->tableView()->reloadData();
        // The sector is recomputed for the new dates before updateBearing() tests the azimuth
        // against it.
        recalculateVisibilitySector();
        updateBearing();
        return;
    }
    // A results screen closed without done closes the whole find flow: the answer is passed on
    // with this screen as the sender, and pending altitude look-ups are dropped.
    if (!done && dynamic_cast<FindResultsViewController*>(&screen)) {
        if (auto d = delegate()) d->viewControllerDidCloseWithDone(*this, false);
        cancelPendingOperations();
    }
}

// The date picked in the results is handed to this screen's own delegate, with this controller in
// place of the results screen as the sender.
void BodyAtAzViewController::viewControllerDidSelectDate(platform::ViewController&, platform::Date date) {
    if (auto d = delegate()) d->viewControllerDidSelectDate(*this, date);
}

std::shared_ptr<FindResultsViewController> BodyAtAzViewController::doSearch() {
    if (view()) ViewSkyvela::findAndResignFirstResponder(*view());
    resetToDefaultAzimuthView();
    saveUserDefaults();
    auto results = BodyAtAzFindResultViewController::create();
    results->setTitle(eph("ephemeris_find_results"));
    // The results screen gets the manager's own observer object and not a snapshot, so later
    // changes to it are seen there as well.
    results->setObserver(manager_->getObserver());
    // The azimuth goes over relative to true north, as it is kept here. The azimuth manager is
    // passed along below so that the results can be shown in the user's reference.
    results->setAzimuth(currentBearing_);
    results->setStartDate(startDate_);
    results->setEndDate(endDate_);
    results->setBody(bodyType_);
    results->setPinsDistance(pin2pinDistance_);
    results->setDelegate(std::static_pointer_cast<SVViewControllerDelegate>(self()));
    results->setAzimuthManager(azimuthManager_);
    // The screen is also returned when there is no navigation controller; it is then set up but
    // not shown.
    if (auto* nav = navigationController()) nav->pushViewController(results, true);
    return results;
}

}  // namespace skyvela
