// The planner screen: creation, views, life cycle, the model's reports, the map hooks and the
// working time zone.
#include "planner/screen/PlannerViewController.h"

#include <cmath>

#include "core/astro/DateEphemeris.h"
#include "core/geo/Formatters.h"
#include "core/geo/WebServiceRequestOperation.h"
#include "core/geo/LocationUtils.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "map/MapView.h"
#include "map/buttons/MapButton.h"
#include "planner/calculators/DroneMapCalculator.h"
#include "planner/calculators/PlannerCalculatorManager.h"
#include "map/planner/MapRendererView.h"
#include "planner/model/PlannerManager.h"
#include "planner/model/PlannerManagerSwiftStub.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sensors/LocationManager.h"
#include "platform/ui/BackControlRole.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ImageView.h"
#include "shell/Planning.h"
#include "ui/SVManagedObjectContexts.h"
#include "ui/ImpactGenerator.h"

namespace skyvela {

namespace {

// A function-local static is built on first use, so a factory can be installed from any start-up
// code whatever the order in which other statics are initialised.
PlannerViewController::EclipseLayersFactory& eclipseFactory() {
    static PlannerViewController::EclipseLayersFactory f;
    return f;
}

}  // namespace

// Read in setUp only: controllers that are already set up keep the layers they have.
void PlannerViewController::setEclipseLayersFactory(EclipseLayersFactory factory) {
    eclipseFactory() = std::move(factory);
}

std::shared_ptr<PlannerViewController> PlannerViewController::create() {
    return platform::makeShared<PlannerViewController>();
}

PlannerViewController::PlannerViewController() = default;

// Relies on shared_from_this, so it works only while a shared_ptr owns the controller: from setUp
// onwards, but not in the constructor or the destructor.
std::shared_ptr<PlannerViewController> PlannerViewController::self() {
    return std::static_pointer_cast<PlannerViewController>(shared_from_this());
}

// Creates what lasts as long as the controller: the model, the undo manager and the eclipse
// layers. They outlive a view unload, so viewDidLoad can run again on the same model. The base
// class gets the same model through setMapManager, so both work on one state.
void PlannerViewController::setUp() {
    ViewController::setUp();
    plannerManager_ = PlannerManager::create();
    plannerManager_->setDelegate(std::static_pointer_cast<PlannerManagerDelegate>(self()));
    setMapManager(plannerManager_);
    isPopoverOpenedByTimeWheel_ = false;
    blackPinShownInMap_ = false;
    undoManager_ = std::make_unique<platform::UndoManager>(kLevelsOfUndo);
    generator_ = std::make_unique<ImpactGenerator>();
    // Without a factory the plain PlannerEclipseLayers is used, so the map hooks can call
    // eclipseLayers_ without a null check.
    eclipseLayers_ = eclipseFactory() ? eclipseFactory()(*this) : std::make_unique<PlannerEclipseLayers>(*this);
}

// Ends whatever could outlast or call back into the controller: delayed calls, look-ups, view
// delegates, observers, location and heading updates, and the model's time zone. It must also cope
// with a view that was never loaded or has been unloaded, hence the checks on plannerView_ and the
// observer ids.
PlannerViewController::~PlannerViewController() {
    // Drops the delayed map refreshes that plannerViewDidLayout queued under this pointer.
    platform::RunLoop::main().cancelPerforms(this);
    if (eclipseLayers_) eclipseLayers_->unload();
    hideBlackPinIfNotUsed();
    plannerManager_->freeResources();
    plannerManager_->restoreTimeZone();
    undoManager_->removeAllActions();
    cancelLookups(false);
    if (plannerView_) {
        plannerView_->timeWheel()->setDelegate({});
        plannerView_->infoPanel()->setDelegate({});
    }
    auto& center = platform::NotificationCenter::defaultCenter();
    if (checkpointObserver_) center.removeObserver(checkpointObserver_);
    if (backgroundObserver_) center.removeObserver(backgroundObserver_);
    stopUpdatingLocationIfRunning();
    stopUpdatingHeadingIfRunningAnimated(false);
    cleanMap();
}

// ---- Views -------------------------------------------------------------------------------------

void PlannerViewController::loadView() {
    MapWithPlanViewController::loadView();
    auto root = view();
    plannerView_ = PlannerView::create(root->bounds());
    plannerView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    plannerView_->setDelegate(std::static_pointer_cast<PlannerViewDelegate>(self()));
    root->addSubview(plannerView_);
    // mapContainerView returns null until plannerView_ is set, so the planner view has to be built
    // before the map is added.
    addMapView();
    mapView_->setCanTiltMap(true);
    plannerView_->setMapOverlayContainer(mapOverlayContainer_);
    auto buttons = plannerView_->mapButtonsController();
    setMapButtonsController(buttons);
    buttons->setDelegate(std::static_pointer_cast<MapButtonsControllerDelegate>(self()));
    addMapButtonsToContainer();
    auto& defaults = skyvelaUserDefaults();
    if (defaults.boolForKey(kPlannerBarLockedKey)) buttons->setIsLocked(true, false);
    auto pageControl = plannerView_->pageControl();
    pageControl->setDelegate(std::static_pointer_cast<KTPageControlDelegate>(self()));
    pageControl->setNumberOfPages(plannerView_->infoPanel()->pageCount());
    // The stored page also decides what the panel shows: PlannerView::layoutSubviews scrolls the
    // panel to the page control's current page.
    pageControl->setCurrentPage(defaults.integerForKey("planner_infoWindowPage"));
    plannerView_->tabBar()->setDelegate(std::static_pointer_cast<KTTabBarDelegate>(self()));
    plannerView_->timeWheel()->setPlannerManager(plannerManager_);
}

// Creates the planner's own buttons, sets their first state from the undo manager and the model,
// and hands them over in one list with the base class's buttons. The order of the list is the
// order in which they are passed on.
void PlannerViewController::addMapButtonsToContainer() {
    std::weak_ptr<PlannerViewController> weak = self();
    auto make = [&](const char* image, std::function<void(PlannerViewController&)> action) {
        auto b = MapButton::initWithImage(image);
        // The button's action holds the controller weakly, since the controller owns the button
        // and a strong capture would keep both alive.
        b->addAction(platform::ControlEvents::TouchUpInside, [weak, action](platform::Control&) {
            if (auto s = weak.lock()) action(*s);
        });
        return b;
    };
    repositionPinButton_ = make("mapButtonPin", [](PlannerViewController& s) { s.repositionPinButtonClicked(); });
    undoButton_ = make("mapButtonUndo", [](PlannerViewController& s) { s.undoButtonClicked(); });
    redoButton_ = make("mapButtonRedo", [](PlannerViewController& s) { s.redoButtonClicked(); });
    expandMapButton_ = make("mapButtonExpand", [](PlannerViewController& s) { s.expandMapButtonClicked(); });
    swapPinsButton_ = make("mapButtonSwapPins", [](PlannerViewController& s) { s.swapPinsButtonClicked(); });
    expandLinesButton_ = make("mapButtonExpandLines", [](PlannerViewController& s) { s.expandLinesButtonClicked(); });
    undoButton_->setIsDisabled(!undoManager_->canUndo());
    redoButton_->setIsDisabled(!undoManager_->canRedo());
    // Swapping needs two pins, so the button is off while the obstacle is hidden.
    swapPinsButton_->setIsDisabled(!plannerManager_->getObstacle()->isVisible());
    if (plannerManager_->expandLines()) expandLinesButton_->activate();
    std::vector<std::shared_ptr<MapButton>> list;
    addGpsMapButton(list);
    // The locate and compass buttons end a pin reposition first.
    auto cancelReposition = [weak](platform::Control&) {
        if (auto s = weak.lock()) s->cancelRepositionPinButton();
    };
    // Either of these two buttons may be missing, hence the checks here and for headingButton_
    // below.
    if (gpsButton_) gpsButton_->addAction(platform::ControlEvents::TouchUpInside, cancelReposition);
    for (const auto& b : {repositionPinButton_, undoButton_, redoButton_, expandMapButton_, swapPinsButton_,
                          expandLinesButton_})
        list.push_back(b);
    addShowCurrentLocationMapButton(list);
    addChangeMapTypeMapButton(list);
    addHeadingMapButton(list);
    if (headingButton_) headingButton_->addAction(platform::ControlEvents::TouchUpInside, cancelReposition);
    plannerView_->mapButtonsController()->addButtons(list);
}

// Runs in stages: prepare the model and its look-up queue, copy the model's settings to panel,
// renderer and wheel, add the pins and compute the figures, then connect observers and map tools.
// The tools come last, so the earlier refresh calls find calculatorManager_ null and skip it.
// settingUp_ stays true throughout.
void PlannerViewController::viewDidLoad() {
    MapWithPlanViewController::viewDidLoad();
    settingUp_ = true;
    plannerManager_->setManagedObjectContexts(DetailViewController::managedObjectContexts());
    plannerManager_->createResources();
    // Created here and not in setUp because plannerUnloadView drops the queue together with the
    // view.
    geoNameOperationsQueue_ = std::make_shared<platform::OperationQueue>("planner.lookups");
    auto observer = plannerManager_->getObserver();
    // On a first launch the red pin holds no place yet (0° N 0° E) until the device's is found or
    // one is chosen: nothing is asked of the look-up services for it.
    placeUnknown_ = plannerManager_->isFirstLaunch();
    // placeUnknown_ is raised for this one call only, so later position changes are handled as
    // known places.
    setCurrentPosition(observer->coordinate(), plannerManager_->shouldReloadAltitude());
    placeUnknown_ = false;

    auto panel = plannerView_->infoPanel();
    panel->setDelegate(std::static_pointer_cast<PlannerInfoPanelDelegate>(self()));
    panel->setPlannerManager(plannerManager_);
    const auto& settings = plannerManager_->mapSettings();
    panel->setToggleShadowButtonEnabled(settings->isShadowVisible());
    panel->setToggleObstacleButtonEnabled(plannerManager_->getObstacle()->isVisible());
    panel->setToggleTwilightButtonEnabled(settings->isTwilightsVisible());
    panel->setToggleSunMoonButtonState(settings->isSunVisible(), settings->isMoonVisible());
    panel->setToggleMilkyWayButtonState(settings->isMilkyWayVisible());
    // The meteor shower and eclipse layers may be null; a missing layer counts as switched off.
    panel->setToggleMeteorShowerButtonEnabled(settings->meteorShowerLayer() && settings->meteorShowerLayer()->isVisible());
    panel->setToggleEclipseButtonEnabled(settings->eclipseLayer() && settings->eclipseLayer()->isVisible());

    mapRendererView_->setTerminatorLine(plannerManager_->terminatorLineBuffer());
    mapRendererView_->setTwilightLayerEnabled(settings->isTwilightsVisible());
    mapRendererView_->setShowShadows(settings->isShadowVisible());
    mapRendererView_->setExpandLines(plannerManager_->expandLines());

    auto wheel = plannerView_->timeWheel();
    // The time goes in before the wheel has its delegate, so this starting value cannot come back
    // to the controller as a change of time.
    wheel->setCurrentTime(plannerManager_->currentDate().timeIntervalSinceReferenceDate());
    wheel->setDelegate(std::static_pointer_cast<PlannerTimeWheelDelegate>(self()));
    wheel->setEventSorter(plannerManager_->getEventSorter());
    wheel->setCurrentPosition(observer->coordinate());
    wheel->setShowSun(settings->isSunVisible());
    wheel->setShowMoon(settings->isMoonVisible());
    if (!plannerManager_->autoDetectTimeZone()) wheel->setTimeZoneStatus(1);

    addPinView(observer->coordinate());
    mapRendererView_->setCenterLocation(observer->coordinate());
    if (plannerManager_->getObstacle()->isVisible()) dropObstaclePinWithAddActionToUndoManager(false, false);
    refreshRiseSetData();
    refreshCurrentPositionData();
    refreshMilkyWayVisibilityData();
    recalculateObstacleData();
    // First launch: with location services on and not refused, the GPS finds the device's place.
    if (plannerManager_->isFirstLaunch() && platform::LocationManager::locationServicesEnabled() &&
        platform::LocationManager::authorizationStatus() != platform::AuthorizationStatus::Denied &&
        !(positionManager_ && positionManager_->isUpdatingLocation())) {
        // Set before the button's action starts, because
        // positionManagerDidUpdateToLocationGoodAccuracy reads the flag and a fix may arrive at
        // any time afterwards.
        firstLaunchLocating_ = true;
        gpsButtonClicked();
    }
    eclipseLayers_->restoreVisibleLayers();

    std::weak_ptr<PlannerViewController> weak = self();
    auto& center = platform::NotificationCenter::defaultCenter();
    // The observer holds the controller weakly, so the registration does not lengthen its life.
    backgroundObserver_ = center.addObserver(this, platform::Application::kDidEnterBackgroundNotification,
                                             [weak](const platform::Notification&) {
                                                 if (auto s = weak.lock()) s->saveState();
                                             });
    // Setup must not be undoable, so anything recorded so far is dropped. The checkpoint observer
    // is added only after that and listens to this undo manager alone; the explicit button update
    // below covers the clearing, which it did not see.
    undoManager_->removeAllActions();
    checkpointObserver_ = center.addObserver(
        this, platform::UndoManager::kCheckpointNotification,
        [weak](const platform::Notification&) {
            if (auto s = weak.lock()) s->updateUndoRedoButtonState();
        },
        undoManager_.get());
    updateUndoRedoButtonState();

    // The tool manager needs the planner view, the map and the model's stub, so it can be built
    // only now. The stored tool is then made active again.
    plannerStub_ = std::make_shared<PlannerManagerSwiftStub>(plannerManager_);
    calculatorManager_ = PlannerCalculatorManager::initWithPlannerView(
        plannerView_, mapView_, plannerStub_, DetailViewController::managedObjectContexts());
    calculatorManager_->setDelegate(std::static_pointer_cast<MapCalculatorManagerDelegate>(self()));
    calculatorManager_->updateCurrentCalculatorWithCalculatorType(static_cast<long>(settings->currentMapTool()),
                                                                  std::nullopt);
    updatePlannerMode();
    settingUp_ = false;
}

// Also tells the map tools about the red pin. During viewDidLoad the tool manager does not exist
// yet, so the first pin is placed without telling it.
void PlannerViewController::addPinView(platform::LocationCoordinate2D c) {
    MapWithPlanViewController::addPinView(c);
    if (calculatorManager_ && pinView_) calculatorManager_->didMoveRedPin(*pinView_);
}

std::shared_ptr<platform::View> PlannerViewController::mapContainerView() {
    return plannerView_ ? plannerView_->mapContainerView() : nullptr;
}

void PlannerViewController::mapViewDidLongPress(platform::GestureRecognizer& recognizer) {
    // A long press passes through several states; acting on Began alone gives one action per
    // press.
    if (recognizer.state() != platform::GestureState::Began || !mapView_) return;
    mapViewDidLongPressAt(MapView::locationInMapView(recognizer, *mapView_));
}

void PlannerViewController::positionManagerDidUpdateToLocationGoodAccuracy(PositionManager& manager,
                                                                         const platform::Location& location,
                                                                         bool goodAccuracy) {
    MapWithPlanViewController::positionManagerDidUpdateToLocationGoodAccuracy(manager, location, goodAccuracy);
    // While the heading is being followed, a new fix does not move the planner's position.
    if (!isUpdatingHeading()) setCurrentPosition(location.coordinate, true);
    // The first fix of a first launch also brings the map from the whole world down to the place.
    if (firstLaunchLocating_ && mapView_) {
        // Cleared at the first fix, so later fixes leave the zoom alone. A map already at
        // kFirstLaunchZoomLevel or closer keeps its view and is only refreshed.
        firstLaunchLocating_ = false;
        if (mapView_->zoomLevel() < kFirstLaunchZoomLevel)
            mapView_->setCenterCoordinate(location.coordinate, kFirstLaunchZoomLevel, false);
        refreshMap();
    }
}

void PlannerViewController::viewWillLayoutSubviews() {
    // The number of panel pages can change between layouts, so the dots are brought up to date
    // before the base class goes on.
    if (plannerView_) plannerView_->pageControl()->setNumberOfPages(plannerView_->infoPanel()->pageCount());
    MapWithPlanViewController::viewWillLayoutSubviews();
}

void PlannerViewController::mapDidFinishLayoutForFirstTime() {
    MapWithPlanViewController::mapDidFinishLayoutForFirstTime();
    const auto region = getMapBounds();
    // getMapBounds marks a missing saved region with a NAN centre; the map then opens at the red
    // pin instead.
    if (!(std::isfinite(region.center.latitude) && std::isfinite(region.center.longitude)) && pinView_)
        mapView_->setCenterCoordinate(pinView_->getLocation());
    refreshMap();

    auto& defaults = skyvelaUserDefaults();
    // A plan left for loading waits until the map has its first layout. The key is removed whether
    // or not the plan was found, so an id that leads nowhere is not tried again at the next start.
    if (auto uri = defaults.stringForKey("planner_plan_to_load")) {
        if (auto contexts = DetailViewController::managedObjectContexts()) {
            if (auto context = contexts->userContext())
                if (auto plan = Planning::loadPlanById(*uri, *context)) loadPlan(*plan);
        }
        defaults.removeObjectForKey("planner_plan_to_load");
        defaults.synchronize();
    }
}

// Refreshes now and again after 0.2 and 0.4 seconds, so changes to the map that settle shortly
// after the layout are picked up too. The calls are queued under this, which lets the destructor
// cancel them.
void PlannerViewController::plannerViewDidLayout() {
    refreshMap();
    std::weak_ptr<PlannerViewController> weak = self();
    for (double delay : {0.2, 0.4})
        platform::RunLoop::main().performAfterDelay(this, delay, [weak] {
            if (auto s = weak.lock()) s->refreshMap();
        });
}

platform::CoordinateRegion PlannerViewController::getMapBounds() {
    auto& d = skyvelaUserDefaults();
    platform::CoordinateRegion r;
    r.center = {d.doubleForKey("planner_mapLat"), d.doubleForKey("planner_mapLng")};
    // Presence is tested through objectForKey because 0 is a valid latitude and longitude and so
    // cannot stand for "nothing saved". One missing half is enough to discard the centre.
    if (!d.objectForKey("planner_mapLat") || !d.objectForKey("planner_mapLng")) r.center = {NAN, NAN};
    r.span = {d.doubleForKey("planner_mapLatDelta"), d.doubleForKey("planner_mapLngDelta")};
    return r;
}

double PlannerViewController::getMapHeading() { return skyvelaUserDefaults().doubleForKey("planner_mapHeading"); }

// Brings everything that depends on the visible map area up to date: the base class's drawing, the
// note that the obstacle pin was seen, and the active tool. In drone mode the map leads and the
// planner follows, so moving the map also moves the observer.
void PlannerViewController::refreshMap() {
    MapWithPlanViewController::refreshMap();
    if (!mapView_) return;
    // Once true, the flag stays true for the rest of the controller's life; hideBlackPinIfNotUsed
    // reads it at the end. Edges count as visible: on a 390 by 600 map a pin at (390, 600) is
    // seen, one at (-1, 20) is not.
    if (!blackPinShownInMap_ && plannerManager_->getObstacle()->isVisible() && obstaclePinView_) {
        const auto c = obstaclePinView_->center();
        const auto size = mapView_->frame().size;
        if (c.x >= 0 && c.y >= 0 && c.x <= size.width && c.y <= size.height) blackPinShownInMap_ = true;
    }
    if (!calculatorManager_) return;
    if (!plannerManager_->inDroneMode()) {
        if (calculatorManager_->currentCalculator()) calculatorManager_->mapDidMove(mapView_.get());
    } else {
        // The tool hears of the move first, so the altitude read next belongs to the new map area.
        // The altitude, limited to kMaximumDroneAltitude, is set before the position so that the
        // position update already works with it.
        calculatorManager_->mapDidMove(mapView_.get());
        if (auto drone = std::dynamic_pointer_cast<DroneMapCalculator>(calculatorManager_->currentCalculator()))
            plannerManager_->getObserver()->setAltitude(std::min(drone->droneAltitude(), kMaximumDroneAltitude));
        setCurrentPosition(mapView_->centerCoordinate(), false);
    }
}

// Does nothing unless the drone tool is active. An altitude from a plan is given to the tool
// before it fits the map area to it; in drone mode the refresh then carries the altitude on to the
// observer.
void PlannerViewController::adjustMapAreaForDroneAltitude(std::optional<float> planAltitude) {
    if (!calculatorManager_ || !mapView_) return;
    auto drone = std::dynamic_pointer_cast<DroneMapCalculator>(calculatorManager_->currentCalculator());
    if (!drone) return;
    if (planAltitude) drone->setPlanDroneAltitude(*planAltitude);
    drone->adjustMapAreaForDroneAltitude(mapView_.get());
    refreshMap();
}

void PlannerViewController::viewDidAppear(bool animated) {
    MapWithPlanViewController::viewDidAppear(animated);
    becomeFirstResponder();
}

void PlannerViewController::viewWillDisappear(bool animated) {
    MapWithPlanViewController::viewWillDisappear(animated);
    saveState();
}

// Called both when the screen disappears and when the application enters the background, since an
// application can be ended there without the screen disappearing first.
void PlannerViewController::saveState() {
    saveMapState();
    plannerManager_->saveSate();
}

void PlannerViewController::didReceiveMemoryWarning() {
    // Worked out before the base class reacts, which might change the view. isViewLoaded comes
    // first so that view() is not asked for a view that is not there.
    const bool covered = !isViewLoaded() || !view()->window();
    MapWithPlanViewController::didReceiveMemoryWarning();
    if (covered) {
        std::fprintf(stderr, "PlannerViewController: didReceiveMemoryWarning. Unloading view\n");
        // Only a screen that is not in a window gives up its views. With the view set to null, the
        // next use goes through loadView and viewDidLoad again.
        plannerUnloadView();
        setView(nullptr);
    }
}

// Delegates are taken off before the cancel, so a look-up that is still finishing has no one to
// report to. The queue is null before viewDidLoad and after an unload, and then there is nothing
// to do.
void PlannerViewController::cancelLookups(bool dropDelegatesOnly) {
    if (!geoNameOperationsQueue_) return;
    for (const auto& op : geoNameOperationsQueue_->operations())
        if (auto w = std::dynamic_pointer_cast<WebServiceRequestOperation>(op)) w->setDelegate({});
    if (!dropDelegatesOnly) geoNameOperationsQueue_->cancelAllOperations();
}

// Takes down all that loadView and viewDidLoad built, but leaves the model object, the undo
// manager and the eclipse layers object for the next load. Parts that refer to the views are
// stopped first, then the views go, and the map is cleaned before its pointer is dropped.
void PlannerViewController::plannerUnloadView() {
    plannerManager_->freeResources();
    eclipseLayers_->unload();
    cancelLookups(false);
    geoNameOperationsQueue_.reset();
    gpsButton_.reset();
    mapButtonsController_.reset();
    // The tool manager gets its last call while the planner view and the map it was built with
    // still exist.
    if (calculatorManager_) calculatorManager_->updateCurrentCalculatorWithCalculatorType(0, std::nullopt);
    calculatorManager_.reset();
    if (plannerView_) {
        // The map over the whole screen ends with the view (the next one starts in its place):
        // the bar with the way back shows again.
        if (plannerView_->isMapExpanded())
            if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
        plannerView_->infoPanel()->setDelegate({});
        plannerView_->timeWheel()->setDelegate({});
        plannerView_->setDelegate({});
        plannerView_->removeFromSuperview();
    }
    plannerView_.reset();
    // Iterates over the addresses of the members, so reset clears the members themselves and not
    // copies.
    for (auto* pin : {&pinView_, &obstaclePinView_}) {
        if (*pin) (*pin)->removeFromSuperview();
        pin->reset();
    }
    if (mapView_) cleanMap();
    mapView_.reset();
    mapRendererView_.reset();
    mapOverlayContainer_.reset();
    auto& center = platform::NotificationCenter::defaultCenter();
    if (checkpointObserver_) center.removeObserver(checkpointObserver_);
    if (backgroundObserver_) center.removeObserver(backgroundObserver_);
    // Zeroed so that the destructor does not remove the same observers a second time.
    checkpointObserver_ = backgroundObserver_ = 0;
}

// Switches the obstacle off for later sessions when its pin keeps going unseen. A session that
// showed the pin clears the count and the date; others add one at most once a day. The count goes
// 0, 1, 2, 3, 4 over four such days, and the fifth finds 4, resets it to 0 and stores the toggle
// as false.
void PlannerViewController::hideBlackPinIfNotUsed() {
    if (!plannerManager_->getObstacle()->isVisible()) return;
    auto& d = skyvelaUserDefaults();
    const char* kCounter = "planner_session_sessions_black_pin_not_visible";
    const char* kDate = "planner_session_date";
    if (blackPinShownInMap_) {
        d.setObject(0L, kCounter);
        d.removeObjectForKey(kDate);
        d.synchronize();
        return;
    }
    const platform::Date now = platform::Date::now();
    const auto last = d.objectForKey(kDate);
    // Without a usable stored date, lastDate is empty and the session counts.
    const auto lastDate = last ? last->dateValue() : std::nullopt;
    if (lastDate && DateEphemeris::isDateSameDayAsDate(*lastDate, now)) return;
    const long counter = d.integerForKey(kCounter);
    if (counter < 4) {
        d.setObject(counter + 1, kCounter);
    } else {
        d.setObject(0L, kCounter);
        d.setObject(false, "planner_obstacleToggle");
    }
    d.setObject(now, kDate);
    d.synchronize();
}

// ---- Model reports ----------------------------------------------------------------------------------

void PlannerViewController::didJumpToTimeInterval(std::int64_t seconds) {
    // The model lives on after the view is unloaded, so its reports have to allow for a missing
    // planner view. The same check opens the refresh methods below.
    if (plannerView_) plannerView_->timeWheel()->jumpToTimeInterval(static_cast<double>(seconds));
}

void PlannerViewController::refreshRiseSetData() {
    MapWithPlanViewController::refreshRiseSetData();
    if (!plannerView_) return;
    plannerView_->infoPanel()->refreshRiseSetTwilightsAndMagicHoursData();
    // The wheel receives the sorter again because the day's events have been worked out anew.
    plannerView_->timeWheel()->setEventSorter(plannerManager_->getEventSorter());
    // A new day's data reaches the tool as didChangeDay, whereas refreshCurrentPositionData
    // reports didChangeTime.
    if (calculatorManager_ && calculatorManager_->currentCalculator()) calculatorManager_->currentCalculator()->didChangeDay();
}

// The panel parts refreshed here depend on the moment as well as the place, while those that hold
// for a whole day are left to refreshRiseSetData.
void PlannerViewController::refreshCurrentPositionData() {
    MapWithPlanViewController::refreshCurrentPositionData();
    if (!plannerView_) return;
    auto panel = plannerView_->infoPanel();
    panel->refreshSunMoonPosition();
    panel->refreshMilkyWayPosition();
    panel->refreshShadows();
    panel->refreshEclipseViewer();
    panel->updateTerrainApparentAltitudeData();
    panel->refreshMeteorShowerInfo();
    if (calculatorManager_ && calculatorManager_->currentCalculator()) calculatorManager_->currentCalculator()->didChangeTime();
}

void PlannerViewController::refreshMilkyWayVisibilityData() {
    MapWithPlanViewController::refreshMilkyWayVisibilityData();
    if (plannerView_) plannerView_->infoPanel()->refreshGalacticCenterVisibilityTimes();
}

void PlannerViewController::refreshEclipseInfoData() {
    if (!plannerView_) return;
    plannerView_->infoPanel()->refreshEclipseInfoAndTimes();
    plannerView_->infoPanel()->refreshEclipseViewer();
}

// ---- Working time zone ------------------------------------------------------------------------------

void PlannerViewController::timeZoneChanged(const platform::TimeZone& zone) {
    auto& d = skyvelaUserDefaults();
    d.setObject(zone.name(), "planner_timezone");
    // The zone is settled now, so the model is told not to look one up again. Defaults and model
    // are changed before the view check, so the choice holds even while no view is loaded.
    plannerManager_->setShouldReloadTimeZone(false);
    plannerManager_->setCurrentTimeZone(zone);
    if (!plannerView_) return;
    auto wheel = plannerView_->timeWheel();
    wheel->setTimeZoneStatus(0);
    wheel->setTimeZone(zone);
    wheel->updateDateLabel();
    wheel->setNeedsDisplay();
}

void PlannerViewController::restorePlannerTimeZone() {
    const auto& zone = plannerManager_->currentTimeZone();
    // Zones are compared by name, and the model is asked to set its zone again only when the
    // process default differs from it. With no zone in the model yet, nothing happens.
    if (zone && zone->name() != platform::TimeZone::defaultTimeZone().name()) plannerManager_->setCurrentTimeZone(*zone);
}

// ---- Map hooks ----------------------------------------------------------------------------------------

void PlannerViewController::mapViewDidChangeProvider() {
    MapWithPlanViewController::mapViewDidChangeProvider();
    // The base class deals with the new map provider first, so the eclipse layers are told after
    // it has finished.
    eclipseLayers_->mapViewDidChangeProvider();
}

std::optional<std::shared_ptr<MapMarkerInfo>> PlannerViewController::mapMarkerInfo(const std::any& data) {
    return eclipseLayers_->mapMarkerInfo(data);
}

bool PlannerViewController::didTapOnMarkerWithTag(const std::any& tag) { return eclipseLayers_->didTapOnMarkerWithTag(tag); }

void PlannerViewController::expandMapButtonClicked() {
    const bool heading = isUpdatingHeading();
    // Heading updates end before the map changes size.
    if (heading) stopUpdatingHeadingIfRunningAnimated(false);
    // Toggled first, because the tool's view, the navigation bar and the back role below all read
    // the new state. The layout is already done when this returns, so the closing refresh works
    // with the final map size.
    plannerView_->toggleExpandMapState();
    if (calculatorManager_ && calculatorManager_->currentCalculator())
        if (auto v = calculatorManager_->currentCalculator()->mapCalculatorView())
            v->setIsMapExpanded(plannerView_->isMapExpanded());
    if (auto nav = navigationController()) nav->setNavigationBarHidden(plannerView_->isMapExpanded(), true);
    // The map over the whole screen hides the bar with the way back: the expand button (and its
    // floating copy, which stays on it meanwhile) takes the part, so that Escape brings the map back
    // to its place, bar and all.
    if (expandMapButton_)
        expandMapButton_->setBackControlRole(plannerView_->isMapExpanded() ? platform::BackControlRole::Back
                                                                          : platform::BackControlRole::None);
    refreshMap();
    updateCompassConstraints();
}

}  // namespace skyvela
