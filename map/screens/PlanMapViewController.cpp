#include "map/screens/PlanMapViewController.h"

#include <cmath>

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "ui/DevicePlatform.h"

namespace skyvela {

void PlanMapViewController::loadView() {
    MapWithPlanViewController::loadView();
    container_ = platform::View::create(view()->bounds());
    container_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    view()->addSubview(container_);
    if (!mapManager_) {
        const auto& factory = modelFactory();
        auto model = factory ? factory(kDefaultObserver, std::dynamic_pointer_cast<PlannerManagerDelegate>(shared_from_this()))
                             : nullptr;
        setMapManager(model ? model : MapManager::create());
    }
    addMapView();
}

void PlanMapViewController::viewDidLoad() {
    MapWithPlanViewController::viewDidLoad();
    setTitle(platform::Bundle::mainBundle().localizedStringForKey("plan_map_title", "", "Common"));
    const auto observer = mapManager_->getObserver()->coordinate();
    mapRendererView_->setCenterLocation(observer);
    if (!pinView_) addPinView(observer);
    if (!mapButtonsController_) {
        auto bar = MapButtonsController::initWithView(view(), plannerManager() != nullptr);
        bar->setDelegate(std::dynamic_pointer_cast<MapButtonsControllerDelegate>(shared_from_this()));
        setMapButtonsController(bar);
        std::vector<std::shared_ptr<MapButton>> list;
        addGpsMapButton(list);
        addShowCurrentLocationMapButton(list);
        addHeadingMapButton(list);
        addChangeMapTypeMapButton(list);
        bar->addButtons(list);
        if (userDefaults_.boolForKey(kPlannerBarLockedKey)) bar->setIsLocked(true, false);
    }
    refreshAll();
}

void PlanMapViewController::viewDidLayoutSubviews() {
    MapWithPlanViewController::viewDidLayoutSubviews();
    if (mapButtonsController_) mapButtonsController_->layoutViews();
    refreshMap();
}

void PlanMapViewController::viewWillDisappear(bool animated) {
    MapWithPlanViewController::viewWillDisappear(animated);
    saveMapState();
}

platform::CoordinateRegion PlanMapViewController::getMapBounds() {
    auto& d = userDefaults_;
    if (d.objectForKey(kUserDefaultsPlannerMapLat) && d.objectForKey(kUserDefaultsPlannerMapLatDelta)) {
        const platform::CoordinateRegion r{{d.doubleForKey(kUserDefaultsPlannerMapLat), d.doubleForKey(kUserDefaultsPlannerMapLng)},
                                           {d.doubleForKey(kUserDefaultsPlannerMapLatDelta),
                                            d.doubleForKey(kUserDefaultsPlannerMapLngDelta)}};
        if (r.span.latitudeDelta > 0 && r.span.longitudeDelta > 0) return r;
    }
    const auto c = mapManager_ ? mapManager_->getObserver()->coordinate() : kDefaultObserver;
    return {c, {0.4, 0.4}};
}

double PlanMapViewController::getMapHeading() { return userDefaults_.doubleForKey(kUserDefaultsPlannerMapHeading); }

std::shared_ptr<MapSettings> PlanMapViewController::modelSettings() const {
    const PlannerMapSource* p = plannerManager();
    return p ? p->mapSettings() : nullptr;
}

void PlanMapViewController::refreshAll() {
    if (const PlannerMapSource* p = plannerManager()) mapRendererView_->takeValuesFromPlanner(*p);
    refreshRiseSetData();
    refreshMilkyWayVisibilityData();
    refreshCurrentPositionData();
    refreshMap();
}

void PlanMapViewController::didDropPin(MapPinView& pin, platform::LocationCoordinate2D position) {
    if (&pin != pinView_.get() || !mapManager_) return;
    SVObserver o = *mapManager_->getObserver();
    o.setCoordinate(position);
    mapManager_->setObserver(o);
    mapRendererView_->setCenterLocation(position);
    updateLatLonAltLabel();
    refreshAll();
}

void PlanMapViewController::mapButtonsControllerDidTapLayersButton(MapButtonsController&, MapLayersButton& button) {
    auto own = modelSettings();
    if (!own) return;
    auto layers = MapLayersViewController::initWithMapSettings(own->makeCopy());
    layers->mapSettings()->setMapType(mapType().rawValue());
    layers->setDelegate(std::dynamic_pointer_cast<MapLayersViewControllerDelegate>(shared_from_this()));
    auto nav = platform::NavigationController::create(layers);
    if (DevicePlatform::hasBigScreen()) {
        nav->setPreferredContentSize({MapLayersViewController::kPopoverWidth, MapLayersViewController::kPopoverHeight});
        platform::Rect rect = button.frame();
        if (auto* parent = button.superview()) rect = parent->convertRect(button.frame(), view().get());
        configPopoverPresentationController(*nav, rect, button.sharedAs<platform::View>(), platform::PopoverArrowDirection::Any);
    }
    platform::ViewController* presenter = navigationController();
    if (!presenter) presenter = this;
    presenter->presentViewController(nav, true);
}

void PlanMapViewController::didChangeWithMapSettings(const std::shared_ptr<MapSettings>& edited, MapLayersViewController&) {
    auto own = modelSettings();
    if (own && edited) {
        if (own->plannerMode() != edited->plannerMode()) own->updatePlannerMode(edited->plannerMode());
        if (own->currentMapTool() != edited->currentMapTool()) own->updateMapCalculator(edited->currentMapTool());
        if (!own->shadowLayer()->isEqual(*edited->shadowLayer())) own->updateShadowLayer(*edited->shadowLayer());
        if (!own->twilightsLayer()->isEqual(*edited->twilightsLayer())) own->updateTwilightsLayer(*edited->twilightsLayer());
        if (!own->sunLayer()->isEqual(*edited->sunLayer())) own->updateSunLayer(*edited->sunLayer());
        if (!own->moonLayer()->isEqual(*edited->moonLayer())) own->updateMoonLayer(*edited->moonLayer());
        if (!own->milkyWayLayer()->isEqual(*edited->milkyWayLayer())) own->updateMilkyWayLayer(*edited->milkyWayLayer());
        if (!own->eclipseLayer()->isEqual(*edited->eclipseLayer())) own->updateEclipseLayer(*edited->eclipseLayer());
        if (!own->meteorShowerLayer()->isEqual(*edited->meteorShowerLayer()))
            own->updateMeteorShowerlayer(*edited->meteorShowerLayer());
        if (mapView_ && edited->mapType() != mapView_->mapType().rawValue())
            if (auto t = MapType::fromRaw(edited->mapType())) mapView_->setMapType(*t);
        if (mapManager_) {
            mapManager_->setDrawGeodesicLines(userDefaults_.boolForKey(kUserDefaultsUseGeodesicLines));
            mapManager_->recalculateGeodesicLines();
        }
    }
    refreshAll();
    platform::ViewController* presenter = navigationController();
    if (!presenter) presenter = this;
    presenter->dismissViewController(true);
}

}  // namespace skyvela
