/*
 * Builds a planner model private to this screen, fills it from one plan and draws that plan on the
 * sheet's map. loadView creates the model, then viewDidLoad runs loadPlan, which pushes the plan's
 * values into the model and the model's results into the renderer and the pins. A plan in drone
 * mode also gets a calculator, whose footprint sets the observer's altitude on every map refresh.
 * updateMapRegion and mapDidFinishLayoutForFirstTime remember in placed_ where the map came to
 * rest, and doSave compares against that to tell whether the user moved it.
 */
#include "planner/screen/plans/PlanningSheetMapViewController.h"

#include "planner/calculators/DroneMapCalculator.h"

#include <cmath>
#include <ctime>

#include "core/geo/Obstacle.h"
#include "core/geo/SVObserver.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "planner/model/PlannerManager.h"
#include "shell/Planning.h"

namespace skyvela {

// Gives back what createResources took in loadView. If the view was never loaded there is no
// manager, the cast yields null and nothing is freed.
PlanningSheetMapViewController::~PlanningSheetMapViewController() {
    if (auto* p = planner()) p->freeResources();
}

// Null until loadView has installed the model, so callers that can run earlier have to check the
// result.
PlannerManager* PlanningSheetMapViewController::planner() const { return dynamic_cast<PlannerManager*>(mapManager_.get()); }

void PlanningSheetMapViewController::loadView() {
    // The model is installed before the base class loads its view, so the base never works with an
    // empty or different manager.
    auto model = PlannerManager::create();
    model->createResources();
    setMapManager(model);
    SheetMapViewController::loadView();
}

void PlanningSheetMapViewController::viewDidLoad() {
    SheetMapViewController::viewDidLoad();
    setTitle(platform::localizedString("plan_map_title", "Common"));
    if (auto* model = planner()) model->setDelegate(std::dynamic_pointer_cast<PlannerManagerDelegate>(shared_from_this()));
    loadPlan();
}

void PlanningSheetMapViewController::loadPlan() {
    auto* model = planner();
    // setUpDroneCalculator dereferences both the model and the plan without a check of its own and
    // relies on this line.
    if (!model || !plan_) return;
    // Settings go in first, because the meteor shower, twilight and shadow steps below read them
    // back from the model.
    if (auto settings = plan_->plannerMapSettings()) model->setMapSettings(settings);
    // The plan's zone is the working zone only while the model is filled.
    bool zoneKnown = false;
    // A zone name that is empty or not recognised leaves zoneKnown false, the same as a plan with
    // no name at all.
    if (auto name = plan_->timezone(); name && !name->empty())
        if (auto zone = platform::TimeZone::timeZoneWithName(*name)) {
            model->setCurrentTimeZone(*zone);
            zoneKnown = true;
        }
    // A plan without a date is shown for the present moment.
    const platform::Date date = plan_->date().value_or(platform::Date::now());
    model->setCurrentDate(date, false);
    auto observer = plan_->observer();
    if (observer) {
        model->setCurrentPosition(observer->coordinate(), false);
        model->getObserver()->setAltitude(observer->altitude());
        model->getObserver()->setAltitudeOffset(observer->altitudeOffset());
    }
    // Moving the model marks its zone for a look-up; only a plan without a known zone needs one.
    model->setShouldReloadTimeZone(!zoneKnown);
    // The model's own obstacle is filled in rather than replaced. A plan that claims obstacle data
    // but returns no obstacle takes the hidden branch below.
    auto obstacle = model->getObstacle();
    auto stored = plan_->hasObstacleData() ? plan_->obstacle() : nullptr;
    if (stored) {
        obstacle->setIsVisible(true);
        obstacle->setCoordinate(stored->coordinate());
        obstacle->setAltitude(stored->altitude());
        obstacle->setAltitudeOffset(stored->altitudeOffset());
        // Has to follow the observer's coordinate and altitudes set above as well as the
        // obstacle's own, since it works from both points.
        obstacle->recalculateDataWithObserver(*model->getObserver());
    } else {
        obstacle->setIsVisible(false);
        obstacle->setCoordinate(platform::kLocationCoordinate2DInvalid);
        obstacle->setAltitude(PinLocation::kAltitudeUnset);
    }
    if (const auto& settings = model->mapSettings(); settings && settings->isMeteorShowerVisible()) {
        const auto& layer = settings->meteorShowerLayer();
        const std::time_t seconds = static_cast<std::time_t>(date.timeIntervalSince1970());
        std::tm utc{};
        // The shower's year is taken in UTC, and tm_year counts from 1900, so 2025 arrives as 125.
        // A plan for 00:30 on 1 January in a zone one hour ahead of UTC falls at 23:30 on 31
        // December and gives the earlier year.
        gmtime_r(&seconds, &utc);
        model->enableMeteorShower(layer->selectedMeteorShowerId(), layer->selectedMeteorShowerName().value_or(""),
                                  utc.tm_year + 1900);
    }
    if (const auto& settings = model->mapSettings()) {
        mapRendererView_->setTwilightLayerEnabled(settings->isTwilightsVisible());
        mapRendererView_->setShowShadows(settings->isShadowVisible());
    }
    mapRendererView_->setExpandLines(false);
    mapRendererView_->setTerminatorLine(model->terminatorLineBuffer());
    // Read from the model, not from the plan, so a plan without an observer still has a place for
    // the pin and the map centre.
    const auto where = model->getObserver()->coordinate();
    if (!pinView_) addPinView(where);
    mapRendererView_->setCenterLocation(where);
    if (obstacle->isVisible()) dropObstaclePinWithAddActionToUndoManager(false, false);
    // The renderer and the three refreshes read the finished model, so they come after all the
    // filling and before restoreTimeZone ends the use of the plan's zone.
    mapRendererView_->takeValuesFromPlanner(*model);
    refreshRiseSetData();
    refreshCurrentPositionData();
    refreshMilkyWayVisibilityData();
    model->restoreTimeZone();
    // The calculator must exist before refreshMap at the end, which skips the footprint and the
    // drone altitude without it.
    if (model->inDroneMode()) setUpDroneCalculator();
    if (pinView_) pinView_->setInDroneMode(model->inDroneMode());
    refreshMap();
}

void PlanningSheetMapViewController::setUpDroneCalculator() {
    auto* model = planner();
    auto observer = model->getObserver();
    observer->setAdjustForHeightAboveHorizon(true);
    observer->setAltitudeAtHorizon(0);
    // Created once and then kept, so a second call reuses the calculator and its state.
    if (!droneCalculator_) {
        // The plan's tool entry, or its "settings" part when it has one.
        auto settings = plan_->plannerCalculatorSettings();
        if (settings)
            if (auto inner = settings->get("settings")) settings = inner;
        droneCalculator_ = DroneMapCalculator::initWithManagedObjectContexts(managedObjectContexts(), settings);
    }
    const auto& container = mapOverlayContainer();
    // The superview test keeps the footprint from being inserted a second time. Index 1 places it
    // just above the container's lowest subview.
    if (const auto& footprint = droneCalculator_->mapCalculatorView(); footprint && container && !footprint->superview()) {
        footprint->setFrame(container->bounds());
        container->insertSubview(footprint, 1);
        container->layoutIfNeeded();
    }
}

void PlanningSheetMapViewController::refreshMap() {
    SheetMapViewController::refreshMap();
    auto* model = planner();
    // The base class can ask for a refresh before the model, the calculator or the map view
    // exists; the drone step then waits for a later refresh.
    if (!droneCalculator_ || !model || !model->inDroneMode() || !mapView_) return;
    // The calculator takes in the map's new position first, because droneAltitude is read from it
    // just below.
    droneCalculator_->mapDidMove(mapView_.get());
    // The sheet shows a saved plan: the planner's own drone altitude key stays as it is.
    platform::RunLoop::main().cancelPerforms(droneCalculator_.get());
    // The altitude is capped: 52000 from the calculator becomes 40000, while 1200 passes
    // unchanged.
    model->getObserver()->setAltitude(std::min(droneCalculator_->droneAltitude(), kMaximumDroneAltitude));
}

void PlanningSheetMapViewController::viewDidLayoutSubviews() {
    SheetMapViewController::viewDidLayoutSubviews();
    if (!droneCalculator_) return;
    if (const auto& footprint = droneCalculator_->mapCalculatorView()) {
        footprint->setBottomSafeArea(view()->safeAreaInsets().bottom / 2);
        footprint->setNeedsLayout();
        footprint->layoutIfNeeded();
    }
}

platform::CoordinateRegion PlanningSheetMapViewController::getMapBounds() {
    const PlanMapRegion r = plan_->mapRegion();
    // Written as a negated comparison so that a NaN span is refused along with zero and negative
    // ones. A plan with a latitude span of 0 and a valid observer opens on a box of 0.4 by 0.4
    // degrees, and without a valid observer the base class decides.
    if (!(r.latitudeDelta > 0) || !(r.longitudeDelta > 0)) {
        // A plan saved without a map region opens around its observer.
        if (auto observer = plan_->observer(); observer && platform::locationCoordinate2DIsValid(observer->coordinate()))
            return {observer->coordinate(), {0.4, 0.4}};
        return SheetMapViewController::getMapBounds();
    }
    return {r.center, {r.latitudeDelta, r.longitudeDelta}};
}

double PlanningSheetMapViewController::getMapHeading() { return plan_->mapHeading().value_or(0); }

void PlanningSheetMapViewController::updateMapRegion() {
    if (!mapView_) return;
    const auto r = getMapBounds();
    // A centre that is not a number leaves the map untouched and placed_ as it was.
    if (std::isnan(r.center.latitude) || std::isnan(r.center.longitude)) return;
    // The region is applied to a map facing north and the heading is turned in afterwards,
    // matching the way doSave measures the two.
    mapView_->setHeading(0, false);
    mapView_->setRegion(r, false);
    const double heading = getMapHeading();
    if (heading > 0) {
        mapView_->setHeading(heading, false);
        updateCompassHeadingAnimated(false);
    }
    updateCompassConstraints();
    // Read back from the map instead of copied from the request, so doSave compares one map
    // reading with another even if the map adjusted the region.
    placed_ = Placement{mapView_->centerCoordinate(), mapView_->region().span, mapView_->heading()};
}

void PlanningSheetMapViewController::mapDidFinishLayoutForFirstTime() {
    SheetMapViewController::mapDidFinishLayoutForFirstTime();
    // Once the map has its real size the footprint is laid out, and then the map area is fitted to
    // the drone's altitude.
    if (droneCalculator_) {
        if (const auto& footprint = droneCalculator_->mapCalculatorView()) footprint->layoutIfNeeded();
        if (mapView_) droneCalculator_->adjustMapAreaForDroneAltitude(mapView_.get());
    }
    // A plan without a stored region leaves the map where it opened; that is its placement.
    if (!placed_ && mapView_) placed_ = Placement{mapView_->centerCoordinate(), mapView_->region().span, mapView_->heading()};
}

void PlanningSheetMapViewController::doSave() {
    if (!mapView_) return;
    if (auto* model = planner(); model && model->inDroneMode()) {
        // In drone mode the map returns to the plan's region and no map fields are written to the
        // plan.
        updateMapRegion();  // the drone's footprint fixes the region
        return;
    }
    const double heading = mapView_->heading();
    const auto centre = mapView_->centerCoordinate();
    // A map the user left where the plan put it changes nothing (an unchanged plan stays unsaved).
    auto same = [](double a, double b) { return std::abs(a - b) < 1e-9; };
    if (placed_ && same(placed_->centre.latitude, centre.latitude) && same(placed_->centre.longitude, centre.longitude) &&
        same(placed_->heading, heading) && same(placed_->span.latitudeDelta, mapView_->region().span.latitudeDelta))
        return;
    // The span is measured facing north, because a turned map can report a larger box around the
    // same view. Heading and centre were read beforehand, and the heading is put back straight
    // after.
    mapView_->setHeading(0, false);
    const auto region = mapView_->region();
    mapView_->setHeading(heading, false);
    // These writes are what make an existing plan count as updated when the sheet's saveData
    // checks it after this call.
    plan_->setMapCenterLat(centre.latitude);
    plan_->setMapCenterLng(centre.longitude);
    plan_->setMapDeltaLat(region.span.latitudeDelta);
    plan_->setMapDeltaLng(region.span.longitudeDelta);
    plan_->setMapHeading(heading);
}

void PlanningSheetMapViewController::setIsEditing(bool editing) {
    // Editing swaps the pin's text for a hint; leaving it has the label rebuilt from the current
    // position. Without a pin there is nothing to change.
    if (!pinView_) return;
    if (editing) {
        pinView_->setTitle(platform::localizedString("plan_pin_edit_title", "Common"));
        pinView_->setSubtitle(platform::localizedString("plan_pin_edit_subtitle", "Common"));
    } else {
        updateLatLonAltLabel();
    }
}

}  // namespace skyvela
