/*
 * Runs the map tools on a screen of its own, with a map, a red and a black pin, and a chooser for
 * the tool. viewDidLoad builds the planner first, then the manager, the pins and the chooser, and
 * last asks the manager for the stored tool. The manager answers through addCalculatorViews and
 * the other host methods, which put the tool's bar and view on screen. Map movement passes through
 * mapMoved to the pins and then the tool, while a dropped pin updates the planner before the tool
 * hears of it.
 */
#include "planner/calculators/MapCalculatorDemoViewController.h"

#include <algorithm>
#include <cmath>

#include "core/geo/SkyvelaUserDefaults.h"
#include "map/layers/MapCalculatorTypeNames.h"
#include "planner/calculators/FovMapCalculator.h"
#include "map/layers/MapTypeKey.h"
#include "map/pins/MapPinView.h"
#include "photo/inputs/CalculatorInputValueViewController.h"
#include "planner/model/PlannerManager.h"
#include "planner/model/PlannerManagerSwiftStub.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"

namespace skyvela {

namespace {
constexpr const char* kPlannerCalculatorKey = "planner_planner_calculator";
constexpr const char* kPlannerMapHeading = "planner_mapHeading";
}  // namespace

MapCalculatorDemoViewController::~MapCalculatorDemoViewController() {
    // Pairs with createResources in viewDidLoad; a screen whose view never loaded has no planner
    // to free.
    if (planner_) planner_->freeResources();
}

void MapCalculatorDemoViewController::viewDidLoad() {
    DetailViewController::viewDidLoad();
    setTitle(platform::localizedString("map_tools_demo_title", "Ephemeris"));
    auto& d = skyvelaUserDefaults();
    // A stored number that is no known map type falls back to the standard map.
    const MapType type = MapType::fromRaw(d.integerForKey(kUserDefaultsMapType)).value_or(MapType::appleStandard);
    mapView_ = MapView::initWithFrame(view()->bounds(), type);
    mapView_->setDelegate(std::dynamic_pointer_cast<MapViewDelegate>(shared_from_this()));
    mapView_->insertToView(*view());

    planner_ = PlannerManager::create();
    planner_->createResources();
    // The observer's position must be set before the obstacle is recalculated below, because that
    // calculation takes the observer as input.
    planner_->setCurrentPosition(kRedPin, false);
    auto& black = *planner_->getObstacle();
    black.setCoordinate(kBlackPin);
    black.setIsVisible(true);
    black.recalculateDataWithObserver(*planner_->getObserver());
    stub_ = std::make_shared<PlannerManagerSwiftStub>(planner_);

    auto self = std::static_pointer_cast<MapCalculatorDemoViewController>(shared_from_this());
    // Contexts given to this screen win; the application-wide provider is only the fallback.
    auto contexts = managedObjectContexts() ? managedObjectContexts() : DetailViewController::providedManagedObjectContexts();
    // The screen owns the manager, so the manager gets it as a weak host and a weak delegate;
    // strong pointers would form a cycle.
    manager_ = PlannerCalculatorManager::initWithPlannerView(std::weak_ptr<PlannerCalculatorHost>(self), mapView_, stub_, contexts);
    manager_->setDelegate(std::weak_ptr<MapCalculatorManagerDelegate>(self));

    auto listener = std::weak_ptr<MapPinViewListener>(self);
    redPin_ = MapPinView::initWithLocation(kRedPin, mapView_, MapPinView::PinColor::red, true);
    blackPin_ = MapPinView::initWithLocation(kBlackPin, mapView_, MapPinView::PinColor::gray, true);
    // Red is added last and so lies above black where the two overlap.
    for (const auto& pin : {blackPin_, redPin_}) {
        pin->setDelegate(listener);
        view()->addSubview(pin);
    }

    std::vector<std::string> names;
    // Segment i stands for the tool with raw value i. The action below and setSelectedSegmentIndex
    // rely on this, so the names must stay in raw-value order without gaps.
    for (long raw = 0; raw <= 4; ++raw) names.push_back(localizedNameForRawValue(raw));
    chooser_ = platform::SegmentedControl::create(names);
    std::weak_ptr<MapCalculatorDemoViewController> weak = self;
    chooser_->addAction(platform::ControlEvents::ValueChanged, [weak](platform::Control& c) {
        auto s = weak.lock();
        auto* chooser = dynamic_cast<platform::SegmentedControl*>(&c);
        if (s && chooser) s->chooseTool(chooser->selectedSegmentIndex());
    });
    view()->addSubview(chooser_);

    long tool = d.integerForKey(kPlannerCalculatorKey);
    // A stored 0 or an unknown number opens the Fov tool. Choosing segment 0 therefore lasts only
    // until the screen is loaded again.
    if (tool == 0 || !mapCalculatorTypeWithRawValue(tool)) tool = static_cast<long>(MapCalculatorType::Fov);
    // objectForKey tells an absent key from a stored 0, so a choice made earlier is not
    // overwritten. The default is written before the first tool is created below.
    if (!d.objectForKey(kPlannerCalcFocusDistanceType)) d.setInteger(static_cast<long>(FocusDistanceType::BlackPin), kPlannerCalcFocusDistanceType);
    chooser_->setSelectedSegmentIndex(static_cast<int>(tool));
    manager_->updateCurrentCalculatorWithCalculatorType(tool, std::nullopt);
}

void MapCalculatorDemoViewController::chooseTool(long type) {
    if (!manager_) return;
    // Saving comes first, while the old tool is still the current one; after the switch its state
    // would no longer be reached through the manager.
    manager_->saveDefaults();
    manager_->updateCurrentCalculatorWithCalculatorType(type, std::nullopt);
    auto& d = skyvelaUserDefaults();
    d.setInteger(type, kPlannerCalculatorKey);
    d.synchronize();
    // When the call comes from the chooser the index already matches; the test serves other
    // callers.
    if (chooser_ && chooser_->selectedSegmentIndex() != type) chooser_->setSelectedSegmentIndex(static_cast<int>(type));
    // Places the new tool's views and reports the map to them at once, without waiting for the map
    // to move.
    layoutToolViews();
    mapMoved();
}

void MapCalculatorDemoViewController::viewWillLayoutSubviews() {
    DetailViewController::viewWillLayoutSubviews();
    // A layout pass that comes before viewDidLoad has made the map has nothing to place.
    if (!mapView_) return;
    const auto b = view()->bounds();
    mapView_->setFrame(b);
    // Within the safe area: clear of the home indicator, and of the notch in landscape.
    const auto safe = view()->safeAreaInsets();
    // The chooser needs its frame before showBothPins and layoutToolViews run, since both measure
    // from its top edge.
    chooser_->setFrame({safe.left + kBarMargin, b.size.height - safe.bottom - 32 - kBarMargin,
                        b.size.width - safe.left - safe.right - 2 * kBarMargin, 32});
    // Centring waits for a real width, because the pins' screen positions mean nothing in an empty
    // view. The first such pass places the map; later ones act only when the size has changed, so
    // an ordinary layout pass does not undo the user's panning.
    if (b.size.width > 0) {
        if (!placed_) {
            placed_ = true;
            mapView_->setCenterCoordinate(kRedPin, 14, false);
            // The heading is set before the pins are fitted, because turning the map changes where
            // the black pin falls on screen.
            mapView_->setHeading(skyvelaUserDefaults().doubleForKey(kPlannerMapHeading), false);
            showBothPins(false);
        } else if (b.size != laidOutSize_) {
            showBothPins(true);  // turned: the pins stay in sight
        }
        laidOutSize_ = b.size;
    }
    layoutToolViews();
    mapMoved();
}

// Centres the map on kRedPin and zooms out as far as kBlackPin needs. With onlyWhenOut the map is
// left alone while both positions already lie inside the free area. The map and the chooser must
// have their frames by now.
void MapCalculatorDemoViewController::showBothPins(bool onlyWhenOut) {
    const auto b = view()->bounds();
    const auto safe = view()->safeAreaInsets();
    // Where a pin shows whole: between the tool's bar and the chooser, clear of the sides.
    const double top = safe.top + kBarMargin + kBarHeight + MapPinView::kPinHeight + 8;
    const double bottom = chooser_->frame().minY() - 16;
    const double left = safe.left + 30, right = b.size.width - safe.right - 30;
    const auto inside = [&](platform::LocationCoordinate2D c) {
        const platform::Point p = mapView_->convertCoordinateToPointToView(c, view().get());
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    };
    if (onlyWhenOut && inside(kRedPin) && inside(kBlackPin)) return;
    // The red pin in the middle, the tools around it; where the black pin would lie off that
    // room (a phone turned sideways), the map zooms out until it lies within.
    const double zoom = std::min(14.0, mapView_->zoomLevel());
    // Not animated, so that the conversion below already measures with the new centre and zoom.
    mapView_->setCenterCoordinate(kRedPin, zoom, false);
    const platform::Point c{b.size.width / 2, b.size.height / 2};
    const platform::Point black = mapView_->convertCoordinateToPointToView(kBlackPin, view().get());
    double fit = 1;
    // How much the pin's distance from the middle must shrink to reach no further than an edge.
    const auto room = [&fit](double middle, double edge, double at) {
        const double d = at - middle, free = edge - middle;
        // The product is positive only when pin and edge lie on the same side of the middle, so
        // the opposite edge is ignored. With the middle at 400, the edge at 700 and the pin at
        // 1000, d is 600 and free is 300, which gives a factor of 0.5. The smallest factor of the
        // four calls wins.
        if (d * free > 0 && std::fabs(d) > std::fabs(free)) fit = std::min(fit, free / d);
    };
    room(c.y, bottom, black.y);
    room(c.y, top, black.y);
    room(c.x, right, black.x);
    room(c.x, left, black.x);
    // One zoom level halves distances on screen, so the factor becomes levels through log2: 0.5
    // gives -1 and takes zoom 14 to 13, 0.25 gives -2 and takes it to 12. A factor of 1 means the
    // pin already fits, and the map is not moved again.
    if (fit < 1 && fit > 0) mapView_->setCenterCoordinate(kRedPin, zoom + std::log2(fit), false);
}

void MapCalculatorDemoViewController::viewWillDisappear(bool animated) {
    DetailViewController::viewWillDisappear(animated);
    if (manager_) manager_->saveDefaults();
}

// Runs on every layout pass and also when a tool is added, which can happen before the chooser has
// its final frame; the next layout pass then corrects the values.
void MapCalculatorDemoViewController::layoutToolViews() {
    const auto b = view()->bounds();
    const auto safe = view()->safeAreaInsets();
    if (shownView_) {
        shownView_->setFrame(b);
        // The strip from the chooser's top edge to the bottom of the screen: with a height of 800
        // and the chooser at y = 720 it is 80. Without a chooser it is 0.
        shownView_->setBottomSafeArea(b.size.height - (chooser_ ? chooser_->frame().minY() : b.size.height));
        shownView_->layoutIfNeeded();
    }
    if (shownBar_) {
        shownBar_->setFrame({safe.left + kBarMargin, safe.top + kBarMargin, b.size.width - safe.left - safe.right - 2 * kBarMargin, kBarHeight});
        shownBar_->layoutIfNeeded();
    }
}

void MapCalculatorDemoViewController::mapMoved() {
    // The pins are subviews of the screen and not of the map, so they stay behind unless they are
    // moved along. The null tests matter because the map has its delegate before the pins and the
    // manager exist.
    for (const auto& pin : {redPin_, blackPin_})
        if (pin) pin->refreshScreenPosition();
    if (manager_ && mapView_) manager_->mapDidMove(mapView_.get());
}

void MapCalculatorDemoViewController::regionWillChangeAnimated(MapView&, bool) { mapMoved(); }
void MapCalculatorDemoViewController::regionDidChangeAnimated(MapView&, bool) { mapMoved(); }

void MapCalculatorDemoViewController::didDropPin(MapPinView& pin, platform::LocationCoordinate2D position) {
    if (!planner_ || !manager_) return;
    if (&pin == redPin_.get()) {
        planner_->setCurrentPosition(position, false);
        // The obstacle's data is relative to the observer, so moving the red pin makes it stale
        // although the black pin stayed put. It is renewed before the tool is told, so that the
        // tool finds matching values in the planner.
        planner_->getObstacle()->recalculateDataWithObserver(*planner_->getObserver());
        manager_->didMoveRedPin(pin);
    } else {
        auto& black = *planner_->getObstacle();
        black.setCoordinate(position);
        black.recalculateDataWithObserver(*planner_->getObserver());
        manager_->didMoveBlackPin(pin);
    }
}

// ---- Answers to the tools ----------------------------------------------------------------------

void MapCalculatorDemoViewController::addCalculatorViews(const std::shared_ptr<MapCalculator>& calculator) {
    // Clearing first keeps at most one tool's views on screen; a null calculator therefore just
    // removes the current one.
    removeCurrentCalculator();
    if (!calculator) return;
    shownView_ = calculator->mapCalculatorView();
    shownBar_ = calculator->mapCalculatorBar();
    // The tool's view lies over the map and under the pins; the bar above everything but the chooser.
    if (shownView_) view()->insertSubview(shownView_, 1);
    if (shownBar_) view()->addSubview(shownBar_);
    layoutToolViews();
}

void MapCalculatorDemoViewController::removeCurrentCalculator() {
    if (shownView_) shownView_->removeFromSuperview();
    if (shownBar_) shownBar_->removeFromSuperview();
    shownView_.reset();
    shownBar_.reset();
}

void MapCalculatorDemoViewController::showCalculatorViewController(const std::shared_ptr<platform::ViewController>& vc,
                                                                   const std::shared_ptr<platform::View>& sender) {
    // A value input is presented by its own class, anchored to the tapped view. Any other screen
    // is wrapped in a navigation controller to give it a bar with a Done button.
    if (auto input = std::dynamic_pointer_cast<CalculatorInputValueViewController>(vc)) {
        CalculatorInputValueViewController::presentFrom(*this, input, sender);
        return;
    }
    auto nav = platform::NavigationController::create(vc);
    // The navigation controller holds vc, whose navigation item holds the button and its action. A
    // strong pointer in that action would close the circle and keep the screen alive.
    std::weak_ptr<platform::ViewController> weakNav = nav;
    auto done = platform::BarButtonItem::withTitle(
        platform::localizedString("button_done", "Common"), platform::BarButtonItemStyle::Done, [weakNav](platform::BarButtonItem&) {
            if (auto n = weakNav.lock()) n->dismissViewController(true, nullptr);
        });
    // It closes the screen: the way back Escape takes.
    done->setBackControlRole(platform::BackControlRole::Done);
    vc->navigationItem().setLeftBarButtonItem(done);
    presentViewController(nav, true, nullptr);
}

void MapCalculatorDemoViewController::dismissCalculatorViewController(const std::shared_ptr<platform::ViewController>& vc) {
    if (!vc) return;
    // A screen wrapped by showCalculatorViewController was presented as its navigation controller,
    // so that is what gets dismissed; one without a wrapper is dismissed itself.
    auto* target = vc->navigationController() ? static_cast<platform::ViewController*>(vc->navigationController()) : vc.get();
    target->dismissViewController(true, nullptr);
}

void MapCalculatorDemoViewController::showCalculatorMessageWithTitle(const std::string& title, const std::string& message) {
    auto alert = platform::AlertController::create(title, message);
    alert->addAction(platform::AlertAction::create(platform::localizedString("button_ok", "Common"), platform::AlertActionStyle::Default));
    presentViewController(alert, true, nullptr);
}

void MapCalculatorDemoViewController::changePinAndLinesVisibilityWithShowLinesAndPin(bool show) {
    // Only the red pin follows the flag here; the black pin keeps its visibility.
    if (redPin_) redPin_->setHidden(!show);
}

// A refresh takes the same path as a map movement: pins first, then the tool's view.
void MapCalculatorDemoViewController::mapCalculatorRefreshMap() { mapMoved(); }

}  // namespace skyvela
