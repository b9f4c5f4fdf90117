/*
 * Builds a sample map screen in layers: the map, an optional planner overlay with two pins, a
 * layer for callouts and the tool buttons. viewDidLoad creates them in that order, and the layout
 * pass gives them their size and sets the first region once. Map movements and layout both end in
 * refreshPins, because the pins are separate views that must be moved to follow the map. Dropped
 * pins feed the overlay and its manager, and a value chosen in the type picker comes back through
 * tableViewDidSelectValue.
 */
#include "map/screens/MapDemoViewController.h"

#include "core/geo/LocationUtils.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "map/screens/MapTypeViewController.h"
#include "map/tiles/TileImageCache.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "ui/PassthroughView.h"

namespace skyvela {

namespace {
// Paints three discs from back to front: a faint shadow, a white disc and the coloured one. The
// white disc is 18 points wide and the coloured one 12, which leaves a white rim of 3 points. The
// shadow is one point wider than the white disc and its centre one point lower, so it shows mostly
// below.
std::shared_ptr<platform::Image> markerImage(const platform::Color& c) {
    auto bc = platform::BitmapContext::create({22, 22}, 3);
    bc->setFillColor(platform::Color(0, 0, 0, 0.25));
    bc->fillEllipse({1.5, 2.5, 19, 19});
    bc->setFillColor(platform::Color::whiteColor());
    bc->fillEllipse({2, 2, 18, 18});
    bc->setFillColor(c);
    bc->fillEllipse({5, 5, 12, 12});
    return bc->makeImage();
}
}  // namespace

void MapDemoViewController::viewDidLoad() {
    DetailViewController::viewDidLoad();
    setTitle(platform::Bundle::mainBundle().localizedStringForKey("map_demo_title", "", "Common"));
    long raw = skyvelaUserDefaults().integerForKey(kUserDefaultsMapType);
    // A stored number that matches no map type falls back to the standard Apple map.
    MapType type = MapType::fromRaw(raw).value_or(MapType::appleStandard);
    mapView_ = MapView::initWithFrame(view()->bounds(), type);
    mapView_->setDelegate(std::dynamic_pointer_cast<MapViewDelegate>(shared_from_this()));
    mapView_->insertToView(*view());
    addContent();
    // Without a factory, or when it returns null, the overlay and both pins stay null. The other
    // methods therefore test them before use.
    if (const auto& factory = overlayFactory()) {
        if (auto model = factory(kObserver)) {
            overlay_ = MapRendererView::initWithFrame(view()->bounds(), mapView_);
            view()->addSubview(overlay_);
            overlay_->setMapManager(model);
            overlay_->setCenterLocation(kObserver);
            // Only a model that is also a PlannerMapSource has values to hand over; another kind
            // of manager is still drawn.
            if (const auto* planner = dynamic_cast<const PlannerMapSource*>(model.get()))
                overlay_->takeValuesFromPlanner(*planner);
            // The observer and the black pin over the overlay.
            const platform::LocationCoordinate2D black{46.35, 7.8};
            overlay_->setObstaclePinLocation(black);
            overlay_->setObstaclePinVisible(true);
            auto listener = std::dynamic_pointer_cast<MapPinViewListener>(shared_from_this());
            observerPin_ = MapPinView::initWithLocation(kObserver, mapView_, MapPinView::PinColor::red, true);
            blackPin_ = MapPinView::initWithLocation(black, mapView_, MapPinView::PinColor::gray, true);
            // The black pin is added first, so the observer's pin lies on top where the two
            // overlap.
            for (const auto& pin : {blackPin_, observerPin_}) {
                pin->setDelegate(listener);
                view()->addSubview(pin);
            }
            observerPin_->setTitle(platform::Bundle::mainBundle().localizedStringForKey("map_demo_observer", "", "Common"));
            observerPin_->setSubtitle(LocationUtils::latLonStringWithCoordinate(kObserver));
        }
    }
    // A marker's bubble above the overlay and the pins (the tools stay above it).
    calloutLayer_ = PassthroughView::create(view()->bounds());
    view()->addSubview(calloutLayer_);
    mapView_->setCalloutHost(calloutLayer_);
    // The button actions are kept by objects this controller owns. A strong pointer in them would
    // form a cycle and keep the screen alive after it closes.
    std::weak_ptr<MapDemoViewController> weak =
        std::static_pointer_cast<MapDemoViewController>(shared_from_this());
    // The tools: back to the observer, and the map type (which keeps the bar open).
    buttons_ = MapButtonsController::initWithView(view()->sharedAs<platform::View>(), false, "mapDemo_activeMapButton");
    auto here = MapButton::initWithImage("mapButtonCurrentLocation");
    here->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control& c) {
        auto s = weak.lock();
        if (!s) return;
        // Passes the current zoom level back in, so the map moves to the observer without zooming.
        s->mapView_->setCenterCoordinate(kObserver, s->mapView_->zoomLevel(), true);
        if (auto* b = dynamic_cast<MapButton*>(&c)) b->deactivate();
    });
    auto typeButton = MapButton::initWithImage("mapButtonMapType");
    typeButton->setDismissesBarOnTap(false);
    typeButton->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control& c) {
        auto s = weak.lock();
        if (!s) return;
        if (auto* b = dynamic_cast<MapButton*>(&c)) b->deactivate();
        s->showMapTypePicker();
    });
    buttons_->addButtons({here, typeButton});
    navigationItem().setRightBarButtonItem(platform::BarButtonItem::withTitle(
        platform::Bundle::mainBundle().localizedStringForKey("settings_map_type_field", "", "Common"),
        platform::BarButtonItemStyle::Plain, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->showMapTypePicker();
        }));
}

// Fills the inner map with the sample shapes, the location dot and the markers. It runs at load
// and again after a provider change, and asks for innerMapView() each time because that is the
// view the shapes are added to.
void MapDemoViewController::addContent() {
    auto* inner = mapView_->innerMapView();
    auto line = platform::MapPolyline::create({{45.83, 6.86}, {45.98, 7.65}, {46.54, 7.96}, {46.83, 9.2}});
    line->style.strokeColor = platform::Color::rgb(252, 217, 29);
    line->style.lineWidth = 3;
    inner->addOverlay(line);
    auto poly = platform::MapPolygon::create({{46.9, 6.2}, {46.9, 7.2}, {46.3, 7.2}, {46.3, 6.2}},
                                             {{{46.7, 6.5}, {46.7, 6.9}, {46.5, 6.9}, {46.5, 6.5}}});
    poly->style.fillColor = platform::Color::rgb(63, 197, 226, 0.3);
    poly->style.strokeColor = platform::Color::rgb(63, 197, 226);
    poly->style.lineWidth = 2;
    inner->addOverlay(poly);
    auto circle = platform::MapCircle::create({45.92, 7.87}, 15000);
    circle->style.fillColor = platform::Color::rgb(250, 79, 16, 0.25);
    circle->style.strokeColor = platform::Color::rgb(250, 79, 16);
    inner->addOverlay(circle);
    mapView_->setShowsUserLocation(true);
    inner->setUserLocation(platform::LocationCoordinate2D{46.62, 8.6});
    struct P { double lat, lon; const char* title; const char* subtitle; };
    std::vector<std::shared_ptr<MapAnnotation>> markers;
    for (P p : {P{45.977, 7.659, "Matterhorn", "4478 m"}, P{46.558, 7.835, "Jungfraujoch", "3466 m"},
                P{45.833, 6.865, "Mont Blanc", "4808 m"}}) {
        auto m = mapView_->createMarkerWithCoordinate({p.lat, p.lon}, p.title, std::string(p.subtitle));
        // Stored as std::string, not as a char pointer: mapMarkerInfo reads its data with
        // any_cast, which matches the exact type and would otherwise give an empty title.
        m->userData = std::string(p.title);
        markers.push_back(m);
    }
    mapView_->addMarkers(markers);
    if (!markers.empty()) mapView_->selectMarker(markers.front());
}

void MapDemoViewController::viewWillLayoutSubviews() {
    DetailViewController::viewWillLayoutSubviews();
    // Layout may come before viewDidLoad has made the map; there is nothing to size then.
    if (!mapView_) return;
    mapView_->setFrame(view()->bounds());
    if (overlay_) {
        overlay_->setFrame(view()->bounds());
        overlay_->setNeedsDisplay();
    }
    if (calloutLayer_) calloutLayer_->setFrame(view()->bounds());
    refreshPins();
    if (buttons_) buttons_->layoutViews();
    // The first region once the view has its size.
    if (!placed_ && view()->bounds().size.width > 0) {
        // Set once, so later layouts, such as after a rotation, keep the region the user has moved
        // to.
        placed_ = true;
        mapView_->setRegion({{46.2, 7.6}, {0, 4}});
    }
}

void MapDemoViewController::didReceiveMemoryWarning() {
    DetailViewController::didReceiveMemoryWarning();
    TileImageCache::sharedImageCache().clearMemory();
}

void MapDemoViewController::mapViewDidChangeProvider() { addContent(); }

void MapDemoViewController::regionDidChangeAnimated(MapView&, bool) {
    ++regionChanges_;
    if (overlay_) overlay_->setNeedsDisplay();
    refreshPins();
}

// Either pin may be null, since both exist only together with the overlay.
void MapDemoViewController::refreshPins() {
    for (const auto& pin : {observerPin_, blackPin_})
        if (pin) pin->refreshScreenPosition();
}

// Dropping the observer's pin moves the overlay's centre and the manager's observer and rewrites
// the subtitle. Another pin only moves the obstacle location in the overlay.
void MapDemoViewController::didDropPin(MapPinView& pin, platform::LocationCoordinate2D position) {
    if (!overlay_) return;
    if (&pin == observerPin_.get()) {
        overlay_->setCenterLocation(position);
        if (auto manager = overlay_->mapManager()) {
            // Works on a copy and hands it back through setObserver, which is virtual, so a
            // manager subclass gets to react to the move. Changing the shared observer in place
            // would bypass that.
            SVObserver o = *manager->getObserver();
            o.setCoordinate(position);
            manager->setObserver(o);
        }
        observerPin_->setSubtitle(LocationUtils::latLonStringWithCoordinate(position));
    } else {
        overlay_->setObstaclePinLocation(position);
    }
}

std::optional<std::shared_ptr<MapMarkerInfo>> MapDemoViewController::mapMarkerInfo(const std::any& data) {
    std::string title;
    if (auto* s = std::any_cast<std::string>(&data)) title = *s;
    // Drawn on the first request and shared by the markers after that.
    static auto image = markerImage(platform::Color::rgb(250, 79, 16));
    return MapMarkerInfo::create("peak", title, std::nullopt, image, std::any(title));
}

bool MapDemoViewController::didTapOnMarkerWithTag(const std::any&) {
    ++markerTaps_;
    return true;
}

// The picker reports back to this controller through tableViewDidSelectValue, so the delegate is
// set before it is pushed.
void MapDemoViewController::showMapTypePicker() {
    auto picker = MapTypeViewController::initWithMapType(mapView_->mapType());
    picker->setDelegate(std::dynamic_pointer_cast<CheckmarkTableViewControllerDelegate>(shared_from_this()));
    if (auto* nav = navigationController()) nav->pushViewController(picker, true);
}

void MapDemoViewController::tableViewDidSelectValue(platform::TableView&, const std::any& value) {
    // The value must hold exactly a long. Another type, or a number that is no map type, leaves
    // the map as it is.
    if (auto* v = std::any_cast<long>(&value))
        if (auto t = MapType::fromRaw(*v)) mapView_->setMapType(*t);
}

}  // namespace skyvela
