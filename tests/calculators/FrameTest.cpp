#include <cairo.h>
#include <gtest/gtest.h>

#include "CalculatorTestSupport.h"
#include "calculators/exposure/ExposureCalculatorViewController.h"
#include "calculators/frame/CalculatorTableCell.h"
#include "calculators/frame/CalculatorVisualView.h"
#include "calculators/frame/CameraCalculatorViewController.h"
#include "calculators/night/NightSpotStarsCalculatorViewController.h"
#include "calculators/night/NightStarTrailCalculatorViewController.h"
#include "calculators/timelapse/TimelapseCalculatorViewController.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TestWindow.h"
#include "photo/inputs/DistanceInputViewController.h"

using namespace skyvela;

namespace {

// A three-page calculator: a results table, a drawing and a plain view; one distance button and a
// share item. It records what the frame asks of it.
class TestCalculatorView : public CameraCalculatorView {
public:
    std::shared_ptr<platform::TableView> table = platform::TableView::create();
    std::shared_ptr<CalculatorVisualView> visual = CalculatorVisualView::create();
    std::shared_ptr<platform::View> plain = platform::View::create();

    void addCalculatorButtons() override { addButtonForKey(0); }
    std::int64_t numberOfPagesForPageControl() override { return 3; }
    std::vector<std::shared_ptr<CameraCalculatorScrollPage>> addScrollPages() override {
        return {addPageWithContent(table), addPageWithContent(visual), addPageWithContent(plain)};
    }
    std::shared_ptr<SVTabBar> addTabBar() override { return makeTabBar({SVTabBarItem::create("tabAction", 0, "Share")}); }
    double tableHeight() override { return 7 * 31; }
    std::string nameForKey(std::int64_t) override { return "Distance"; }
    std::string imageNameForKey(std::int64_t) override { return "iconSubjectDistance"; }

protected:
    TestCalculatorView() : CameraCalculatorView(true, false, false) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
};

class TestCalculator : public CameraCalculatorViewController {
public:
    static std::shared_ptr<TestCalculator> create() { return platform::makeShared<TestCalculator>(); }
    std::vector<std::string> log;
    float distance = 5;
    int pageSaves = 0;

    std::shared_ptr<CameraCalculatorView> createCalculatorView() override {
        return platform::makeShared<TestCalculatorView>();
    }
    std::int64_t defaultUserPage() override { return skyvelaUserDefaults().integerForKey("test_selectedPage"); }
    void saveCurrentPage() override {
        ++pageSaves;
        skyvelaUserDefaults().setInteger(cameraCalculatorView()->pageControl()->currentPage(), "test_selectedPage");
    }
    std::shared_ptr<CalculatorInputValueViewController> controllerForKey(std::int64_t) override {
        return DistanceInputViewController::create("Distance", distance);
    }
    void inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) override {
        if (auto* d = dynamic_cast<DistanceInputViewController*>(&popover)) distance = d->distance();
        log.insert(log.end(), {"apply", "recompute", "pad", "pages"});
        removeCalculatorInputViewController();
        log.push_back("remove");
    }
    void tabBarDidSelectItem(SVTabBar&, SVTabBarItem&) override { showActionSheet(); }

protected:
    TestCalculator() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
};

struct FrameShown {
    platform::TestWindow window;
    std::shared_ptr<TestCalculator> calculator = TestCalculator::create();
    explicit FrameShown(const platform::DeviceProfile& profile) : window(profile) {
        window.show(platform::NavigationController::create(calculator));
        window.settle();
    }
    // What is presented over the screen (none: the screen itself is on top).
    std::shared_ptr<platform::ViewController> presented() {
        const auto& stack = window.window().presentedStack();
        return stack.empty() ? nullptr : stack.back();
    }
    TestCalculatorView& view() { return static_cast<TestCalculatorView&>(*calculator->cameraCalculatorView()); }
    platform::ScrollView& scroll() { return *view().scrollView(); }
};

}  // namespace

TEST(CalculatorFrame, PhonePortraitShowsOnePageAtATimeWithDots) {
    FrameShown s(platform::DeviceProfile::phonePortrait());
    auto& v = s.view();
    EXPECT_FALSE(v.displayAllPagesAtOnce());
    EXPECT_TRUE(s.scroll().isPagingEnabled());
    EXPECT_FALSE(v.pageControlBg()->isHidden());
    const double W = s.scroll().bounds().width();
    EXPECT_DOUBLE_EQ(s.scroll().contentSize().width, 3 * W);
    EXPECT_DOUBLE_EQ(v.pageControlBg()->frame().maxY(), v.tabBar()->frame().y()) << "the dots sit on the bar";
    EXPECT_DOUBLE_EQ(s.scroll().frame().maxY(), v.pageControlBg()->frame().y());
    EXPECT_DOUBLE_EQ(s.scroll().frame().y(), v.inputValuesPad()->frame().maxY());
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(v.scrollPages()[i]->frame().x(), 20 + static_cast<double>(i) * W, 1e-9) << "page " << i;
}

TEST(CalculatorFrame, LandscapeRowsScrollVertically) {
    FrameShown s(platform::DeviceProfile::phoneLandscape());
    auto& v = s.view();
    EXPECT_TRUE(v.displayAllPagesAtOnce());
    EXPECT_TRUE(v.pageControlBg()->isHidden());
    EXPECT_TRUE(v.inputValuesPad()->showCompactView());
    const auto& pages = v.scrollPages();
    EXPECT_LT(pages[0]->frame().maxY(), pages[1]->frame().y()) << "the table above";
    EXPECT_DOUBLE_EQ(pages[1]->frame().y(), pages[2]->frame().y()) << "the others side by side";
    EXPECT_LT(pages[1]->frame().maxX(), pages[2]->frame().x());
    EXPECT_DOUBLE_EQ(pages[0]->frame().height(), 7 * 31 + 20) << "the table's rows and the margin";
    EXPECT_DOUBLE_EQ(s.scroll().contentSize().width, s.scroll().bounds().width());
    EXPECT_GT(s.scroll().contentSize().height, s.scroll().bounds().height()) << "two rows scroll vertically";
    EXPECT_LE(v.visual->frame().width(), 320) << "a drawing keeps its largest width";
}

TEST(CalculatorFrame, TabletRowsAndColumnsWithoutDots) {
    {
        FrameShown s(platform::DeviceProfile::tabletPortrait());
        auto& v = s.view();
        EXPECT_TRUE(v.pageControlBg()->isHidden());
        EXPECT_LT(v.scrollPages()[0]->frame().maxY(), v.scrollPages()[1]->frame().y());
        EXPECT_EQ(v.table->frame(), platform::Rect(10, 40, v.scrollPages()[0]->frame().width() - 20,
                                                   v.scrollPages()[0]->frame().height() - 80));
    }
    {
        FrameShown s(platform::DeviceProfile::tabletLandscape());
        auto& v = s.view();
        EXPECT_TRUE(v.pageControlBg()->isHidden());
        const auto& pages = v.scrollPages();
        EXPECT_DOUBLE_EQ(pages[0]->frame().y(), pages[2]->frame().y()) << "three columns";
        EXPECT_DOUBLE_EQ(pages[0]->frame().width(), pages[1]->frame().width());
        EXPECT_EQ(v.visual->verticalAlignment(), CalculatorVisualView::kAlignTop);
        EXPECT_DOUBLE_EQ(v.visual->frame().y(), 60);
    }
}

TEST(CalculatorFrame, ScrollingPastHalfAPageMovesThePageAndStoresIt) {
    FrameShown s(platform::DeviceProfile::phonePortrait());
    auto& sv = s.scroll();
    const double W = sv.bounds().width();
    sv.setContentOffset({0.4 * W, 0});
    EXPECT_EQ(s.view().pageControl()->currentPage(), 0);
    sv.setContentOffset({0.6 * W, 0});
    EXPECT_EQ(s.view().pageControl()->currentPage(), 1);
    EXPECT_EQ(skyvelaUserDefaults().integerForKey("test_selectedPage"), 1);
}

TEST(CalculatorFrame, StoredPageBeyondTheLastOpensTheLast) {
    skyvelaUserDefaults().setInteger(9, "test_selectedPage");
    FrameShown s(platform::DeviceProfile::phonePortrait());
    EXPECT_EQ(s.view().pageControl()->currentPage(), 2);
    EXPECT_DOUBLE_EQ(s.scroll().contentOffset().x, 2 * s.scroll().bounds().width());
}

TEST(CalculatorFrame, DotTapsScrollWithoutFeedback) {
    FrameShown s(platform::DeviceProfile::phonePortrait());
    const int saves = s.calculator->pageSaves;
    s.view().pageControl()->setCurrentPage(2);
    s.calculator->pageControlPageDidChange(*s.view().pageControl());
    s.window.settle();
    EXPECT_DOUBLE_EQ(s.scroll().contentOffset().x, 2 * s.scroll().bounds().width());
    EXPECT_EQ(s.view().pageControl()->currentPage(), 2);
    EXPECT_EQ(s.calculator->pageSaves, saves) << "the scrolling did not feed back";
    // A drag by the user takes over again.
    s.calculator->scrollViewWillBeginDragging(s.scroll());
    EXPECT_FALSE(s.calculator->pageControlUsed());
}

TEST(CalculatorFrame, PopoverDoneRunsTheCalculatorsStepsInOrder) {
    FrameShown s(platform::DeviceProfile::phonePortrait());
    auto* button = s.view().inputValuesPad()->buttonWithTag(0);
    ASSERT_TRUE(button);
    s.window.tap(*button);
    s.window.settle();
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(s.presented());
    ASSERT_TRUE(nav) << "a sheet on a phone";
    auto input = std::dynamic_pointer_cast<DistanceInputViewController>(nav->viewControllers().front());
    ASSERT_TRUE(input);
    input->setDistance(7);
    input->doDone();
    s.window.settle();
    EXPECT_EQ(s.calculator->log, (std::vector<std::string>{"apply", "recompute", "pad", "pages", "remove"}));
    EXPECT_FLOAT_EQ(s.calculator->distance, 7);
    EXPECT_FALSE(s.presented());
}

TEST(CalculatorFrame, TabletOutsideTapIsDoneAndCancelIsNothing) {
    FrameShown s(platform::DeviceProfile::tabletPortrait());
    auto* button = s.view().inputValuesPad()->buttonWithTag(0);
    s.window.tap(*button);
    s.window.settle();
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(s.presented());
    ASSERT_TRUE(nav);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_EQ(nav->modalPresentationStyle(), platform::ModalPresentationStyle::Popover);
    EXPECT_EQ(s.calculator->popoverControllerButton().get(), button);
    auto input = std::dynamic_pointer_cast<DistanceInputViewController>(nav->viewControllers().front());
    input->setDistance(9);
    s.window.tap(platform::Point{5, 900});
    s.window.settle();
    EXPECT_FALSE(s.presented());
    EXPECT_FLOAT_EQ(s.calculator->distance, 9);
    EXPECT_EQ(s.calculator->log.size(), 5u) << "applied once";
    EXPECT_FALSE(s.calculator->popoverControllerButton());

    s.window.tap(*button);
    s.window.settle();
    nav = std::dynamic_pointer_cast<platform::NavigationController>(s.presented());
    ASSERT_TRUE(nav);
    std::dynamic_pointer_cast<DistanceInputViewController>(nav->viewControllers().front())->doCancel();
    s.window.settle();
    EXPECT_EQ(s.calculator->log.size(), 5u) << "Cancel tells nothing";
    EXPECT_FLOAT_EQ(s.calculator->distance, 9);
}

// A value the popover refuses stays as it was when a tap outside (or Escape, which goes the same
// way) closes the popover: it goes, with no message, instead of asking again at every tap.
TEST(CalculatorFrame, TabletOutsideTapLeavesARefusedValueAsItWas) {
    FrameShown s(platform::DeviceProfile::tabletPortrait());
    auto* button = s.view().inputValuesPad()->buttonWithTag(0);
    s.window.tap(*button);
    s.window.settle();
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(s.presented());
    ASSERT_TRUE(nav);
    auto input = std::dynamic_pointer_cast<DistanceInputViewController>(nav->viewControllers().front());
    ASSERT_TRUE(input);
    const float before = s.calculator->distance;
    input->distanceField()->valueField()->setText("50000000");  // 50,000 km typed
    ASSERT_TRUE(input->outOfRangeMessage());
    s.window.tap(platform::Point{5, 900});
    s.window.settle();
    EXPECT_FALSE(s.presented()) << "the popover, or a message over it, is still shown";
    EXPECT_FLOAT_EQ(s.calculator->distance, before);
    EXPECT_FALSE(s.calculator->popoverControllerButton());
}

TEST(CalculatorFrame, ShareSheetClearsTheBarItem) {
    FrameShown s(platform::DeviceProfile::phonePortrait());
    auto* bar = s.view().tabBar();
    ASSERT_TRUE(bar);
    s.window.tap(*bar->items().front());
    s.window.settle();
    auto sheet = std::dynamic_pointer_cast<platform::ActivityViewController>(s.presented());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(bar->activeItem(), bar->items().front());
    sheet->cancel();
    s.window.settle();
    EXPECT_FALSE(bar->activeItem());
    EXPECT_FALSE(s.calculator->activityController());
}

// Opens the timer from the bar of a calculator as a tap does, swipes it away and says what the bar
// shows then.
template <class Screen>
void swipeAwayTheTimer(std::shared_ptr<Screen> screen, const std::string& name, long timerTag) {
    SCOPED_TRACE(name);
    calctest::Stores stores("swipe_" + name);
    calctest::Shown s(std::move(screen), stores);
    auto* bar = s.screen->cameraCalculatorView()->tabBar();
    ASSERT_TRUE(bar);
    std::shared_ptr<SVTabBarItem> timer;
    for (const auto& item : bar->items())
        if (item->tag() == timerTag) timer = item;
    ASSERT_TRUE(timer);
    bar->setActiveItem(timer);
    s.screen->tabBarDidSelectItem(*bar, *timer);
    s.window.settle();
    auto sheet = calctest::presentedTop(s.window);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(bar->activeItem(), timer) << "the item stays active while its screen is up";
    EXPECT_TRUE(sheet->dismissInteractively());
    s.window.settle();
    EXPECT_FALSE(calctest::presentedTop(s.window));
    EXPECT_FALSE(bar->activeItem());
}

TEST(CalculatorFrame, ABarScreenSwipedAwayLetsGoOfTheBarItem) {
    swipeAwayTheTimer(ExposureCalculatorViewController::create(), "exposure", ExposureCalculatorView::TabTimer);
    swipeAwayTheTimer(TimelapseCalculatorViewController::create(), "timelapse", TimelapseCalculatorView::TabTimer);
    swipeAwayTheTimer(NightStarTrailCalculatorViewController::create(), "star_trail", NightStarTrailCalculatorView::TabTimer);
    swipeAwayTheTimer(NightSpotStarsCalculatorViewController::create(), "spot_stars", NightSpotStarsCalculatorView::TabTimer);
}

TEST(CalculatorFrame, DrawLabelShrinksTheLabelThenTheValueThenTruncates) {
    auto view = CalculatorVisualView::create({0, 0, 300, 100});
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 100);
    cairo_t* cr = cairo_create(surface);
    auto ctx = std::make_unique<platform::GraphicsContext>(cr);
    const auto font = platform::Font::systemFont(12), bold = platform::Font::boldSystemFont(12);
    // Wide enough: nothing shrinks; label and value share their bottom edge.
    auto d = view->drawLabel(*ctx, std::string("Near"), font, std::string("1.61 m"), bold, {10, 50}, 1000, 0);
    EXPECT_DOUBLE_EQ(d.labelFontSize, 12);
    EXPECT_DOUBLE_EQ(d.valueFontSize, 12);
    EXPECT_DOUBLE_EQ(d.labelRect.maxY(), 50);
    EXPECT_DOUBLE_EQ(d.valueRect.maxY(), 50);
    // Narrow: the label goes down 4 points at most, the value 2, the rest is cut.
    d = view->drawLabel(*ctx, std::string("A rather long label"), font, std::string("123456.78 m"), bold, {0, 50}, 60, 0);
    EXPECT_DOUBLE_EQ(d.labelFontSize, 8);
    EXPECT_DOUBLE_EQ(d.valueFontSize, 10);
    // No label: no gap, and a centred value moves right by half the spare width.
    d = view->drawLabel(*ctx, std::nullopt, font, std::string("5 m"), bold, {0, 50}, 200, 1);
    EXPECT_GT(d.valueRect.x(), 50);
    ctx.reset();
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TEST(CalculatorFrame, TableCellPutsShortValuesInAColumn) {
    auto cell = CalculatorTableCell::create(platform::TableViewCellStyle::Value1, "cell");
    cell->setFrame({0, 0, 320, 31});
    cell->textLabel()->setText("Hyperfocal distance");
    cell->detailTextLabel()->setText("5 m");
    cell->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(cell->detailTextLabel()->frame().width(), 50);
    EXPECT_DOUBLE_EQ(cell->detailTextLabel()->frame().maxX(), 320 - 15);
    EXPECT_DOUBLE_EQ(cell->textLabel()->frame().x(), 15);
    EXPECT_DOUBLE_EQ(cell->textLabel()->frame().width(), 320 - 80);
    EXPECT_TRUE(cell->drawSeparatorLine());
}
