// The planner's root view: frames of its parts on phones and tablets, the expanded map, the
// locked button bar, the action bar's items and the hosting of a map tool's bar and view.
#include "planner/screen/PlannerView.h"

#include <gtest/gtest.h>

#include "map/buttons/MapButtonsController.h"
#include "planner/calculators/MapCalculator.h"
#include "planner/screen/panel/PlannerInfoPanel.h"
#include "planner/screen/wheel/PlannerTimeWheel.h"
#include "platform/ui/TestWindow.h"
#include "tests/planner/model/PlannerTestSupport.h"
#include "ui/KTPageControl.h"
#include "ui/SVTabBar.h"

using namespace plannertest;
using platform::Rect;

namespace {

// A tool with a bar and a view, as the map tools have.
class TestTool : public MapCalculator {
public:
    std::shared_ptr<MapCalculatorBar> createCalculatorBar() override { return MapCalculatorBar::create(); }
    std::shared_ptr<MapCalculatorView> createCalculatorView() override { return MapCalculatorView::create(); }
};

struct Shown {
    std::unique_ptr<platform::TestWindow> window;
    std::shared_ptr<PlannerView> view;
    std::shared_ptr<platform::View> overlay;
};

Shown show(const platform::DeviceProfile& profile) {
    Shown s;
    s.window = std::make_unique<platform::TestWindow>(profile);
    const auto size = profile.size();
    s.view = PlannerView::create({0, 0, size.width, size.height});
    s.window->show(s.view);
    s.overlay = platform::View::create();
    s.view->mapContainerView()->addSubview(s.overlay);
    s.overlay->addSubview(platform::View::create());  // the renderer's place
    s.view->setMapOverlayContainer(s.overlay);
    s.view->setNeedsLayout();
    s.view->layoutIfNeeded();
    return s;
}

void expectRect(const Rect& r, double x, double y, double w, double h, const char* what) {
    EXPECT_DOUBLE_EQ(r.origin.x, x) << what;
    EXPECT_DOUBLE_EQ(r.origin.y, y) << what;
    EXPECT_DOUBLE_EQ(r.size.width, w) << what;
    EXPECT_DOUBLE_EQ(r.size.height, h) << what;
}

}  // namespace

class PlannerViewTest : public PlannerTest {};

TEST_F(PlannerViewTest, PhonePortraitAndExpanded) {
    auto s = show(platform::DeviceProfile::phonePortrait());
    const double W = 390, H = 844, h = SVTabBar::defaultHeight(), p = s.view->infoPanel()->panelHeight();
    expectRect(s.view->tabBar()->frame(), 0, H - h, W, h, "tab bar");
    expectRect(s.view->infoPanel()->frame(), 0, 0, W, p, "panel");
    expectRect(s.view->timeWheel()->frame(), 0, H - h - 99, W, 99, "wheel");
    expectRect(s.view->mapAndToolbarContainerView()->frame(), 0, p, W, H - h - 99 - p, "map");
    EXPECT_DOUBLE_EQ(s.view->pageControl()->frame().origin.y, p + 5);
    EXPECT_FALSE(s.view->pageControl()->isHidden());

    s.view->toggleExpandMapState();
    const double b = s.view->safeAreaInsets().bottom;
    expectRect(s.view->infoPanel()->frame(), 0, -p, W, p, "expanded panel");
    EXPECT_DOUBLE_EQ(s.view->tabBar()->frame().origin.y, H);
    expectRect(s.view->timeWheel()->frame(), 0, H - 99 - b, W, 99, "expanded wheel");
    expectRect(s.view->mapAndToolbarContainerView()->frame(), 0, 0, W, H - 99 - b, "expanded map");
    EXPECT_TRUE(s.view->pageControl()->isHidden());
}

TEST_F(PlannerViewTest, TabletLandscapePanelAtTheRight) {
    auto s = show(platform::DeviceProfile::tabletLandscape());
    const double W = 1024, H = 768, h = SVTabBar::defaultHeight();
    const double P = 340 + s.view->safeAreaInsets().left;
    const double wheelY = H - h - 146;
    expectRect(s.view->infoPanel()->frame(), W - P, 0, P, wheelY + 146, "panel");
    expectRect(s.view->timeWheel()->frame(), 0, wheelY, W - P, 146, "wheel");
    expectRect(s.view->mapAndToolbarContainerView()->frame(), 0, 0, W - P, wheelY, "map");
    EXPECT_TRUE(s.view->pageControl()->isHidden());
}

TEST_F(PlannerViewTest, LockedBarShortensTheMap) {
    auto s = show(platform::DeviceProfile::phonePortrait());
    const double full = s.view->mapAndToolbarContainerView()->bounds().size.height;
    s.view->mapButtonsController()->setIsLocked(true, false);
    s.view->setNeedsLayout();
    s.view->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(s.view->mapContainerView()->frame().size.height, full - 64);
    EXPECT_DOUBLE_EQ(s.overlay->frame().size.height, full - 64);
}

TEST_F(PlannerViewTest, ActionBarHasSevenItemsWithoutSensors) {
    auto s = show(platform::DeviceProfile::phonePortrait());
    std::vector<long> tags;
    for (const auto& item : s.view->tabBar()->items()) tags.push_back(item->tag());
    EXPECT_EQ(tags, (std::vector<long>{0, 3, 4, 7, 5, 6, 8}));

    PlannerView::augmentedRealityAvailable() = [] { return true; };
    auto withSensors = s.view->createTabBarWithFrame({0, 0, 390, 49});
    PlannerView::augmentedRealityAvailable() = [] { return false; };
    EXPECT_EQ(withSensors->items().size(), 9u);
}

TEST_F(PlannerViewTest, ToolBarIsCentredAndHostedOnce) {
    // A 1024-point map (the tablet's expanded landscape map) and a 375-point phone map.
    struct Case { platform::DeviceProfile profile; bool expand; double width, x; };
    for (const auto& c : {Case{platform::DeviceProfile::tabletLandscape(), true, 600, 212},
                          Case{platform::DeviceProfile::compactPhone(), false, 347, 14}}) {
        auto s = show(c.profile);
        if (c.expand) s.view->toggleExpandMapState();
        auto tool = MapCalculator::make<TestTool>();
        s.view->addCalculatorViews(tool);
        s.view->addCalculatorViews(tool);
        const Rect bar = s.view->calculatorBar()->frame();
        EXPECT_DOUBLE_EQ(bar.size.width, c.width);
        EXPECT_DOUBLE_EQ(bar.origin.x, c.x);
        EXPECT_DOUBLE_EQ(bar.origin.y, 16);
        EXPECT_DOUBLE_EQ(bar.size.height, 50);
        int bars = 0, views = 0;
        for (const auto& v : s.overlay->subviews()) {
            bars += v == s.view->calculatorBar();
            views += v == s.view->calculatorView();
        }
        EXPECT_EQ(bars, 1);
        EXPECT_EQ(views, 1);
        EXPECT_EQ(s.overlay->subviews()[1], s.view->calculatorView());  // just above the renderer
        s.view->removeCurrentCalculator();
        EXPECT_EQ(s.overlay->subviews().size(), 1u);
    }
}
