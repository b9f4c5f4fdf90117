/*
 * Feeds the planner's sun, moon and Milky Way values to the map renderer and runs the map buttons
 * for location, compass and map type. Location and compass both depend on positionManager_, so
 * starting one mode first stops the other, and isUpdatingHeading_ records which of them the
 * location updates serve. The map-type button opens a picker whose choice comes back through
 * tableViewDidSelectValue. Buttons, controller and renderer can each be absent, which is why
 * nearly every use is preceded by a null test.
 */
#include "map/screens/MapWithPlanViewController.h"

#include "core/astro/EphemerisUtils.h"
#include "map/layers/MapTypeKey.h"
#include "map/screens/MapTypeViewController.h"
#include "platform/sensors/LocationManager.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/NavigationController.h"
#include "ui/DevicePlatform.h"

namespace skyvela {

namespace {
// Button handlers hold the screen weakly, because the screen owns the buttons and a strong capture
// would keep both alive for good. The result is null once the screen is gone or if it is not a T,
// so handlers must test it.
template <class T> std::shared_ptr<T> lockAs(const std::weak_ptr<platform::Responder>& w) {
    return std::dynamic_pointer_cast<T>(w.lock());
}
}  // namespace

MapWithPlanViewController::~MapWithPlanViewController() {
    // The controller and the heading button are shared and may outlive this screen, so their link
    // back to it is cut before the references go.
    if (mapButtonsController_) mapButtonsController_->setDelegate({});
    mapButtonsController_.reset();
    if (headingButton_) headingButton_->setDelegate({});
}

const PlannerMapSource* MapWithPlanViewController::plannerManager() const {
    // Null when there is no manager or when it is not a planner source; the refresh methods rely
    // on this to recognise a map without a planner.
    return dynamic_cast<const PlannerMapSource*>(mapManager_.get());
}

// --- Planner model reports ----------------------------------------------------------------------------------

void MapWithPlanViewController::refreshRiseSetData() {
    const PlannerMapSource* p = plannerManager();
    if (!p || !mapRendererView_) return;
    // -1 replaces an azimuth that is not to be drawn, since 0 is itself a valid direction. Rise
    // and set are judged separately: a moon that rises at 95 degrees but whose set is not drawable
    // is passed as 95 and -1. A missing event gives -1 for both.
    const auto azimuth = [](double mjd, double az) { return EphemerisUtils::drawEventAtMjd(mjd) ? az : -1.0; };
    const SunEvent* s = p->getCurrentSunEvent();
    const MoonEvent* m = p->getCurrentMoonEvent();
    mapRendererView_->setSunRiseAzimuth(s ? azimuth(s->mjdRise(), s->riseAzimuth()) : -1,
                                        s ? azimuth(s->mjdSet(), s->setAzimuth()) : -1,
                                        m ? azimuth(m->mjdRise(), m->riseAzimuth()) : -1,
                                        m ? azimuth(m->mjdSet(), m->setAzimuth()) : -1);
}

void MapWithPlanViewController::refreshMilkyWayVisibilityData() {
    const PlannerMapSource* p = plannerManager();
    if (!p || !mapRendererView_) return;
    const MilkyWayEvent& e = p->getCurrentMilkyWayEvent();
    // The two ends of the visibility span are tested independently, so one may be passed on while
    // the other is -1.
    const double from = EphemerisUtils::drawEventAtMjd(e.mjdVisibilityFrom()) ? e.visibilityFromAzimuth() : -1;
    const double to = EphemerisUtils::drawEventAtMjd(e.mjdVisibilityTo()) ? e.visibilityToAzimuth() : -1;
    mapRendererView_->setGalacticCenterVisibilityFromAzimuth(from, to);
}

void MapWithPlanViewController::refreshCurrentPositionData() {
    if (!mapRendererView_) return;
    const PlannerMapSource* p = plannerManager();
    if (p) {
        const auto& sun = p->getSunPosition();
        const auto& moon = p->getMoonPosition();
        mapRendererView_->setSunPositionAzimuth(static_cast<float>(sun.azimuth_), static_cast<float>(sun.elevation_),
                                                static_cast<float>(moon.azimuth_), static_cast<float>(moon.elevation_));
        mapRendererView_->setSunDeclination(static_cast<float>(p->getSunDeclination()));
        mapRendererView_->setSunShadowLength(static_cast<float>(p->getSunShadowLength()),
                                             static_cast<float>(p->getMoonShadowLength()));
    }
    // Starts as zeros so that it is defined without a planner. In that case the galactic centre is
    // reset to zeros below, while the sun and moon values given to the renderer earlier are left
    // as they are.
    ephemeris::EkMilkyWayPosition pos{};
    if (p) pos = p->getMilkyWayPosition();
    const auto triple = [](const auto& v) {
        return std::array<float, 3>{static_cast<float>(v[ephemeris::x]), static_cast<float>(v[ephemeris::y]),
                                    static_cast<float>(v[ephemeris::z])};
    };
    if (p)
        mapRendererView_->setGalacticCenterPosition(triple(pos.gc_), triple(pos.east_), pos.azimuth_, pos.elevation_);
    else
        mapRendererView_->setGalacticCenterPosition({0, 0, 0}, {0, 0, 0}, 0, 0);
    // The redraw is requested once, after all values are in place. The other two refresh methods
    // make no such request themselves.
    mapRendererView_->setNeedsDisplay();
}

// --- Buttons ------------------------------------------------------------------------------------------------------

void MapWithPlanViewController::setMapButtonsController(std::shared_ptr<MapButtonsController> c) {
    mapButtonsController_ = std::move(c);
    // Null is accepted and simply leaves the screen without a controller.
    if (!mapButtonsController_) return;
    std::weak_ptr<platform::Responder> weak = shared_from_this();
    // Passes on the areas the buttons cover, with the view whose coordinates they use, so that the
    // map can take them into account for its overlay badges.
    mapButtonsController_->setOccupiedChangeHandler([weak](const std::vector<platform::Rect>& frames, const platform::View& space) {
        auto s = lockAs<MapWithPlanViewController>(weak);
        if (s && s->mapView()) s->mapView()->setOverlayBadgeObstacles(frames, space);
    });
}

void MapWithPlanViewController::addGpsMapButton(std::vector<std::shared_ptr<MapButton>>& buttons) {
    gpsButton_ = MapButton::initWithImage("mapButtonGps");
    std::weak_ptr<platform::Responder> weak = shared_from_this();
    gpsButton_->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
        if (auto s = lockAs<MapWithPlanViewController>(weak)) s->gpsButtonClicked();
    });
    buttons.push_back(gpsButton_);
}

void MapWithPlanViewController::addShowCurrentLocationMapButton(std::vector<std::shared_ptr<MapButton>>& buttons) {
    showCurrentLocationButton_ = MapButton::initWithImage("mapButtonCurrentLocation");
    std::weak_ptr<platform::Responder> weak = shared_from_this();
    showCurrentLocationButton_->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
        if (auto s = lockAs<MapWithPlanViewController>(weak)) s->toggleShowCurrentLocation();
    });
    // The new button has to match the stored setting, because the next tap toggles from there.
    if (userDefaults_.boolForKey(kUserDefaultsShowUserLocationOnMap)) showCurrentLocationButton_->activate();
    buttons.push_back(showCurrentLocationButton_);
}

void MapWithPlanViewController::addHeadingMapButton(std::vector<std::shared_ptr<MapButton>>& buttons) {
    // Without a compass no button is made, so code that uses headingButton_ must allow for null.
    if (!platform::LocationManager::headingAvailable()) return;
    headingButton_ = MapButton::initWithImage("mapButtonCompass");
    std::weak_ptr<platform::Responder> weak = shared_from_this();
    headingButton_->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
        if (auto s = lockAs<MapWithPlanViewController>(weak)) s->headingButtonClicked();
    });
    buttons.push_back(headingButton_);
}

void MapWithPlanViewController::addChangeMapTypeMapButton(std::vector<std::shared_ptr<MapButton>>& buttons) {
    mapTypeButton_ = MapButton::initWithImage("mapButtonMapType");
    // On a big screen the popover is anchored to a button, so the bar must not vanish with the
    // tap. On a small screen mapTypeButtonClicked dismisses the bar itself.
    mapTypeButton_->setDismissesBarOnTap(false);
    std::weak_ptr<platform::Responder> weak = shared_from_this();
    mapTypeButton_->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control& c) {
        auto s = lockAs<MapWithPlanViewController>(weak);
        if (!s) return;
        if (auto* b = dynamic_cast<MapButton*>(&c))
            s->mapTypeButtonClicked(*b);
        else if (s->mapTypeButton_)
            s->mapTypeButtonClicked(*s->mapTypeButton_);
    });
    buttons.push_back(mapTypeButton_);
}

void MapWithPlanViewController::gpsButtonClicked() {
    // Ending heading mode also stops the location updates it was using. A tap during heading mode
    // is therefore meant to move on to a plain location search, not to count as switching location
    // off below.
    if (platform::LocationManager::headingAvailable() && isUpdatingHeading_) stopUpdatingHeadingIfRunningAnimated(false);
    if (positionManager_ && positionManager_->isUpdatingLocation()) {
        stopUpdatingLocationIfRunning();
        if (gpsButton_) gpsButton_->deactivate();
        return;
    }
    if (positionManager_ && positionManager_->startUpdatingLocation()) {
        // Called by the program (the first start) the button was not tapped: it turns active here,
        // so that the fix, or a stop, turns it off with its spinner.
        if (gpsButton_ && !gpsButton_->isActive()) gpsButton_->activate();
        if (gpsButton_) gpsButton_->showSpinner(true);
    } else {
        // Reached when there is no position manager or when it refuses to start; the button must
        // not stay lit for a search that is not running.
        if (gpsButton_) gpsButton_->deactivate();
        showLocationDeniedAlert();
    }
}

void MapWithPlanViewController::headingButtonClicked() {
    // Ends a running location search first, so that the heading start below begins its own
    // updates.
    stopUpdatingLocationIfRunning();
    if (isUpdatingHeading_) {
        // Cleared here because the stop method clears the flag only if the position manager
        // reports heading updates.
        isUpdatingHeading_ = false;
        stopUpdatingHeadingIfRunningAnimated(true);
    } else {
        // Set before the start, which takes it back to false if location updates are refused.
        isUpdatingHeading_ = true;
        startUpdatingHeadingAnimated(true);
        performAfter(0.4, [](MapDetailViewController& s) { s.updateCompassHeadingAnimated(false); });
    }
    // Runs for both switching on and switching off, and looks the renderer up again because it may
    // be gone after the 0.4 seconds.
    performAfter(0.4, [](MapDetailViewController& s) {
        if (s.mapRendererView()) s.mapRendererView()->setNeedsDisplay();
    });
}

void MapWithPlanViewController::startUpdatingHeadingAnimated(bool animated) {
    // Heading mode needs location updates as well. If they cannot start, the flag and the button
    // are put back, the alert is shown and the base class never begins the heading updates.
    if (!positionManager_ || !positionManager_->startUpdatingLocation()) {
        isUpdatingHeading_ = false;
        if (headingButton_) headingButton_->deactivate();
        showLocationDeniedAlert();
        return;
    }
    // The start can come from the program and not from a tap. The button is then still inactive,
    // and both it and the controller's active button have to be brought into line.
    if (headingButton_ && !headingButton_->isActive()) {
        headingButton_->activate();
        if (mapButtonsController_) mapButtonsController_->setActiveButton(headingButton_);
    }
    MapDetailViewController::startUpdatingHeadingAnimated(animated);
}

void MapWithPlanViewController::stopUpdatingHeadingIfRunningAnimated(bool animated) {
    // Location updates stop on every call, even when no heading was running. A caller that wants
    // location afterwards must start it after this call, as gpsButtonClicked does.
    stopUpdatingLocationIfRunning();
    if (platform::LocationManager::headingAvailable() && positionManager_ && positionManager_->isUpdatingHeading()) {
        if (headingButton_) headingButton_->deactivate();
        isUpdatingHeading_ = false;
    }
    MapDetailViewController::stopUpdatingHeadingIfRunningAnimated(animated);
}

void MapWithPlanViewController::cancelMapButtonsState() {
    // Cleared up front, since the stop method leaves the flag alone when no heading updates are
    // reported.
    isUpdatingHeading_ = false;
    stopUpdatingHeadingIfRunningAnimated(false);
    stopUpdatingLocationIfRunning();
}

void MapWithPlanViewController::mapTypeButtonClicked(MapButton& sender) {
    std::shared_ptr<platform::View> anchor;
    // With no controller, or while the controller is active, the tapped button itself is the
    // anchor. Otherwise the controller's active button takes its place.
    if (!mapButtonsController_ || mapButtonsController_->isActive())
        anchor = sender.sharedAs<platform::View>();
    else
        anchor = mapButtonsController_->activeButton();
    // The controller may have no active button; the popover still needs something to point at.
    if (!anchor) anchor = sender.sharedAs<platform::View>();

    // Opens with the current type so that the checkmark stands on the right row.
    auto picker = MapTypeViewController::initWithMapType(mapType());
    picker->setDelegate(std::dynamic_pointer_cast<CheckmarkTableViewControllerDelegate>(shared_from_this()));
    auto nav = platform::NavigationController::create(picker);
    if (DevicePlatform::hasBigScreen()) {
        platform::Rect rect = anchor->frame();
        // A frame is given in its superview's coordinates, while the popover needs those of this
        // screen's view. A button at (10, 5) in a bar placed at (100, 600) directly in the view
        // becomes (110, 605).
        if (auto* parent = anchor->superview()) rect = parent->convertRect(anchor->frame(), view().get());
        configPopoverPresentationController(*nav, rect, anchor, platform::PopoverArrowDirection::Down);
    } else {
        std::weak_ptr<platform::Responder> weak = shared_from_this();
        // Shown this way the picker gets a Done button, so the user can leave without choosing a
        // type.
        picker->navigationItem().setRightBarButtonItem(
            platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
                if (auto s = lockAs<MapWithPlanViewController>(weak)) s->mapTypeDoneButtonClicked();
            }));
        if (mapButtonsController_) mapButtonsController_->dismissBar();
    }
    // The same rule picks the presenter when the picker is dismissed; the three places must agree.
    platform::ViewController* presenter = navigationController();
    if (!presenter) presenter = this;
    presenter->presentViewController(nav, true);
}

void MapWithPlanViewController::mapTypeDoneButtonClicked() {
    platform::ViewController* presenter = navigationController();
    if (!presenter) presenter = this;
    // Leaves the map as it is: a choice would have arrived through tableViewDidSelectValue.
    presenter->dismissViewController(true);
    if (mapTypeButton_) mapTypeButton_->deactivate();
}

void MapWithPlanViewController::tableViewDidSelectValue(platform::TableView&, const std::any&) {
    platform::ViewController* presenter = navigationController();
    if (!presenter) presenter = this;
    // The value is not used, because the picker stores the choice before it calls and mapType() is
    // asked instead. Dismissal is requested only while something is presented.
    if (presenter->presentedViewController()) presenter->dismissViewController(true);
    if (mapTypeButton_) mapTypeButton_->deactivate();
    // The map receives its type before didChangeMapType runs, so code reacting there finds the map
    // already switched.
    if (mapView_) mapView_->setMapType(mapType());
    if (mapButtonsController_) mapButtonsController_->dismissBar();
    didChangeMapType();
}

// --- Overrides ------------------------------------------------------------------------------------------------------

void MapWithPlanViewController::didTapOnMap() {
    MapDetailViewController::didTapOnMap();
    if (mapButtonsController_) mapButtonsController_->dismissBar();
}

void MapWithPlanViewController::didStartDraggingPin(MapPinView& pin) {
    MapDetailViewController::didStartDraggingPin(pin);
    // Placing the pin by hand takes over from location and heading updates, so both end as the
    // drag begins.
    cancelMapButtonsState();
}

void MapWithPlanViewController::viewWillDisappear(bool animated) {
    MapDetailViewController::viewWillDisappear(animated);
    if (mapButtonsController_) mapButtonsController_->resetActiveButtonState();
}

void MapWithPlanViewController::positionManagerDidDeniedLocatingPosition(PositionManager& manager) {
    // A refusal ends the search without a fix, so the button is turned off here; a timeout is
    // handled the same way below.
    if (gpsButton_) gpsButton_->deactivate();
    MapDetailViewController::positionManagerDidDeniedLocatingPosition(manager);
}

void MapWithPlanViewController::positionManagerDidTimeoutUpdatingLocation(PositionManager& manager) {
    if (gpsButton_) gpsButton_->deactivate();
    MapDetailViewController::positionManagerDidTimeoutUpdatingLocation(manager);
}

void MapWithPlanViewController::positionManagerDidUpdateToLocationGoodAccuracy(PositionManager& manager,
                                                                                const platform::Location& location,
                                                                                bool goodAccuracy) {
    MapDetailViewController::positionManagerDidUpdateToLocationGoodAccuracy(manager, location, goodAccuracy);
    // A coarse fix leaves the button active while a better one is awaited. In heading mode the
    // updates serve the compass, so the location button is not touched.
    if (goodAccuracy && !isUpdatingHeading_ && gpsButton_) gpsButton_->deactivate();
}

void MapWithPlanViewController::popoverPresentationControllerDidDismissPopover(platform::PopoverPresentationController& p) {
    // Closing the popover by tapping outside it passes through neither Done nor a selection, so
    // the button is turned off here. The picker normally sits as the root of a navigation
    // controller; the second branch covers one presented directly.
    if (auto* nav = dynamic_cast<platform::NavigationController*>(p.presentedViewController())) {
        if (!nav->viewControllers().empty() &&
            std::dynamic_pointer_cast<MapTypeViewController>(nav->viewControllers().front()) && mapTypeButton_)
            mapTypeButton_->deactivate();
    } else if (dynamic_cast<MapTypeViewController*>(p.presentedViewController()) && mapTypeButton_) {
        mapTypeButton_->deactivate();
    }
    MapDetailViewController::popoverPresentationControllerDidDismissPopover(p);
}

void MapWithPlanViewController::mapDetailUnloadView() {
    // The map, the pins and the position manager stay: the next addMapView re-seats the map.
    headingButton_.reset();
    gpsButton_.reset();
    // The controller may be held elsewhere too, so the delegate is removed before the reference is
    // dropped. Later calls find null and skip the bar until a new controller is set.
    if (mapButtonsController_) mapButtonsController_->setDelegate({});
    mapButtonsController_.reset();
}

}  // namespace skyvela
