/*
 * Builds the planner's subviews once in setUp and places them again in each layoutSubviews pass,
 * working from the bottom edge up. Expanding the map or adding a tool changes the state and then
 * forces a layout at once, and the delegate hears of each finished pass. The active tool's bar and
 * view are kept here but live in the map's overlay container, which is held weakly and may be
 * gone.
 */
#include "planner/screen/PlannerView.h"

#include <algorithm>

#include "map/buttons/MapButtonsController.h"
#include "planner/calculators/MapCalculator.h"
#include "planner/screen/panel/PlannerInfoPanel.h"
#include "planner/screen/wheel/PlannerTimeWheel.h"
#include "platform/foundation/Bundle.h"
#include "ui/DevicePlatform.h"
#include "ui/KTPageControl.h"
#include "ui/SVTabBar.h"

namespace skyvela {

using platform::Rect;

std::shared_ptr<PlannerView> PlannerView::create(Rect frame) { return platform::makeShared<PlannerView>(frame); }

// Returns a reference to the stored function, so assigning to the result replaces the answer. It
// is read while the tab bar is being built; a later change does not alter a bar that already
// exists.
std::function<bool()>& PlannerView::augmentedRealityAvailable() {
    static std::function<bool()> available = [] { return false; };
    return available;
}

void PlannerView::setUp() {
    View::setUp();
    isMapExpanded_ = false;
    mapAndToolbarContainerView_ = View::create();
    mapAndToolbarContainerView_->setClipsToBounds(true);
    addSubview(mapAndToolbarContainerView_);
    mapContainerView_ = View::create();
    mapContainerView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    mapContainerView_->setClipsToBounds(true);
    mapAndToolbarContainerView_->addSubview(mapContainerView_);
    infoPanel_ = PlannerInfoPanel::create();
    addSubview(infoPanel_);
    mapButtonsController_ = MapButtonsController::initWithView(mapAndToolbarContainerView_, true);
    pageControl_ = KTPageControl::create(
        {0, mapAndToolbarContainerView_->frame().origin.y + 5, mapAndToolbarContainerView_->frame().size.width, 8});
    addSubview(pageControl_);
    timeWheel_ = PlannerTimeWheel::create();
    addSubview(timeWheel_);
    const double W = bounds().size.width, H = bounds().size.height, h = SVTabBar::defaultHeight();
    tabBar_ = createTabBarWithFrame({0, H - h, W, h});
    addSubview(tabBar_);
}

std::shared_ptr<SVTabBar> PlannerView::createTabBarWithFrame(Rect frame) {
    auto bar = SVTabBar::create(frame);
    auto item = [](const char* image, long tag, const char* key, const char* table) {
        return SVTabBarItem::create(std::string(image), tag, platform::localizedString(key, table));
    };
    // Items are told apart by tag and not by position: the date item has tag 7 but follows the
    // save item with tag 4, and the two AR items may be absent.
    std::vector<std::shared_ptr<SVTabBarItem>> items;
    items.push_back(item("tabFind", kTabFind, "planner_tab_find", "Ephemeris"));
    if (augmentedRealityAvailable()()) {
        items.push_back(item("tabAR", kTabAR, "tab_ar", "Common"));
        items.push_back(item("tabNightAR", kTabNightAR, "planner_tab_night_ar", "Ephemeris"));
    }
    items.push_back(item("tabLoad", kTabLoad, "planner_tab_load", "Ephemeris"));
    items.push_back(item("tabSave", kTabSave, "planner_tab_save", "Ephemeris"));
    items.push_back(item("tabDate", kTabDate, "date_picker_date", "Ephemeris"));
    items.push_back(item("tabAltitudes", kTabAltitudes, "planner_tab_altitudes", "Ephemeris"));
    items.push_back(item("tabHorizon", kTabHorizon, "planner_tab_horizon", "Ephemeris"));
    items.push_back(item("tabAction", kTabShare, "tab_action", "Common"));
    bar->setItems(std::move(items));
    return bar;
}

double PlannerView::timeWheelHeight() const {
    return DevicePlatform::hasBigScreen() ? kBigWheelHeight : kPhoneWheelHeight;
}

// Example in portrait with H = 800, h = 50, w = 99, p = 200: the wheel starts at 651 and the map
// container fills 200 to 651. Expanded with a bottom inset of 34, the bar moves to 800, the wheel
// to 667, the panel to -200, and the container fills 0 to 667.
void PlannerView::layoutSubviews() {
    const double W = bounds().size.width, H = bounds().size.height;
    const double h = SVTabBar::defaultHeight();
    const double w = timeWheelHeight();
    const double p = infoPanel_->panelHeight();
    const bool E = isMapExpanded_;
    const double b = E ? safeAreaInsets().bottom : 0;

    const double tabY = E ? H : H - h;
    tabBar_->setFrame({0, tabY, W, h});
    const double wheelY = tabY - w - b;
    if (DevicePlatform::isPortrait()) {
        const double panelY = E ? -p : 0;
        infoPanel_->setFrame({0, panelY, W, p});
        timeWheel_->setFrame({0, wheelY, W, w});
        mapAndToolbarContainerView_->setFrame({0, panelY + p, W, wheelY - (panelY + p)});
    } else {
        // With W = 844 and a left inset of 47, P is 387 and 457 remains for map and wheel.
        // Expanded, the panel starts at x = W, just outside the right edge.
        const double P = kLandscapePanelWidth + safeAreaInsets().left;
        infoPanel_->setFrame({E ? W : W - P, 0, P, wheelY + w});
        const double rest = E ? W : W - P;
        timeWheel_->setFrame({0, wheelY, rest, w});
        mapAndToolbarContainerView_->setFrame({0, 0, rest, wheelY});
    }

    const Rect container = mapAndToolbarContainerView_->bounds();
    // A locked button bar takes its height from the bottom of the map; otherwise the map fills the
    // container.
    const double k = mapButtonsController_->isLocked() ? MapButtonsController::kBarHeight : 0;
    const Rect mapFrame{0, 0, container.size.width, container.size.height - k};
    mapContainerView_->setFrame(mapFrame);
    if (auto overlay = mapOverlayContainer()) overlay->setFrame(mapFrame);
    mapButtonsController_->layoutViews();
    if (calculatorBar_) repositionCalculatorBar();
    // The panel is laid out right away because the scroll below needs pages of the new size. A
    // negative current page is treated as page 0.
    infoPanel_->setNeedsLayout();
    infoPanel_->layoutIfNeeded();
    infoPanel_->scrollToPage(static_cast<int>(std::max(0L, pageControl_->currentPage())), false);
    pageControl_->setFrame({0, mapAndToolbarContainerView_->frame().origin.y + 5,
                            mapAndToolbarContainerView_->frame().size.width, 8});
    pageControl_->setHidden(!DevicePlatform::isPortrait() || E);
    if (auto d = delegate()) d->plannerViewDidLayout();
}

void PlannerView::toggleExpandMapState() {
    isMapExpanded_ = !isMapExpanded_;
    // Laid out at once, so a caller can read the new frames as soon as this returns.
    setNeedsLayout();
    layoutIfNeeded();
}

void PlannerView::deselectTabBarItem() { tabBar_->setActiveItem(nullptr); }

// A null tool only causes a new layout. The superview checks keep a bar or view that is already in
// place from being added twice.
void PlannerView::addCalculatorViews(const std::shared_ptr<MapCalculator>& tool) {
    if (tool) {
        auto overlay = mapOverlayContainer();
        if (auto bar = tool->mapCalculatorBar()) {
            calculatorBar_ = bar;
            if (overlay && bar->superview() != overlay.get()) overlay->addSubview(bar);
        }
        if (auto view = tool->mapCalculatorView()) {
            calculatorView_ = view;
            if (overlay && view->superview() != overlay.get()) {
                // Index 1 puts the view just above the overlay's lowest subview; in an empty
                // overlay the index falls to 0.
                overlay->insertSubview(view, std::min<std::size_t>(1, overlay->subviews().size()));
                view->setFrame(overlay->bounds());
            }
        }
    }
    setNeedsLayout();
    layoutIfNeeded();
}

void PlannerView::repositionCalculatorBar() {
    if (!calculatorBar_) return;
    const double l = safeAreaInsets().left;
    const double m = mapContainerView_->frame().size.width;
    // Leaves 14 points at each side, up to a width of 600. With l = 0, m = 375 gives width 347 at
    // x = 14, and m = 1000 gives width 600 at x = 200.
    const double width = std::min(m - 28 - l, 600.0);
    const double x = l + (m - l - width) / 2;
    const double y = 16 + (calculatorView_ ? calculatorView_->topSafeArea() : 0);
    calculatorBar_->setFrame({x, y, width, 50});
}

void PlannerView::bringBarToFront() {
    if (!calculatorBar_) return;
    if (auto overlay = mapOverlayContainer()) overlay->bringSubviewToFront(calculatorBar_.get());
}

// The views must leave their superview before the pointers are dropped, as the overlay would
// otherwise go on showing them.
void PlannerView::removeCurrentCalculator() {
    if (calculatorBar_) calculatorBar_->removeFromSuperview();
    if (calculatorView_) calculatorView_->removeFromSuperview();
    calculatorBar_.reset();
    calculatorView_.reset();
}

}  // namespace skyvela
