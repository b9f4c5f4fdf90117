#include <gtest/gtest.h>

#include "platform/ui/DisplayLink.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TestWindow.h"
#include "platform/ui/Toolbar.h"

using namespace platform;

namespace {

class Logged : public ViewController {
public:
    static std::shared_ptr<Logged> create(std::string n, std::vector<std::string>* log) {
        auto v = makeShared<Logged>();
        v->name = std::move(n);
        v->log = log;
        v->setTitle(v->name);
        return v;
    }
    std::string name;
    std::vector<std::string>* log = nullptr;
    Size transitionedTo;
    int alongside = 0, after = 0;
    void viewWillAppear(bool) override { log->push_back(name + "+"); }
    void viewDidDisappear(bool) override { log->push_back(name + "-"); }
    void viewWillTransitionToSize(Size s, TransitionCoordinator& c) override {
        ViewController::viewWillTransitionToSize(s, c);
        transitionedTo = s;
        c.animateAlongsideTransition([this] { ++alongside; }, [this] { ++after; });
    }

protected:
    Logged() = default;
    template <class T, class... A> friend std::shared_ptr<T> platform::makeShared(A&&...);
};

class Padded : public Label {
public:
    static std::shared_ptr<Padded> create(Rect f) { return makeShared<Padded>(f); }
    Rect drawnIn;
    void drawTextInRect(GraphicsContext& ctx, const Rect& r) override {
        drawnIn = r.inset({4, 8, 4, 8});
        Label::drawTextInRect(ctx, drawnIn);
    }

protected:
    using Label::Label;
};

struct Zoomer : ScrollViewDelegate {
    std::shared_ptr<View> content;
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return content; }
};

}  // namespace

TEST(Containment, TabsSwitchScreensWithAppearanceCalls) {
    std::vector<std::string> log;
    TestWindow w;
    auto a = Logged::create("map", &log), b = Logged::create("notes", &log);
    auto tabs = TabBarController::create();
    tabs->setViewControllers({a, b});
    w.show(tabs);
    EXPECT_EQ(log, std::vector<std::string>{"map+"});
    EXPECT_EQ(a->tabBarController(), tabs.get());
    EXPECT_EQ(tabs->tabBar()->frame(), Rect(0, 844 - 49 - 34, 390, 49 + 34));
    EXPECT_EQ(a->view()->frame(), Rect(0, 0, 390, 844 - 83));
    EXPECT_TRUE(w.tapText("notes"));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"map+", "notes+", "map-"}));
    EXPECT_EQ(a->view()->superview(), nullptr);
}

TEST(Containment, RotationTellsControllersAndChildren) {
    std::vector<std::string> log;
    TestWindow w;
    auto parent = Logged::create("parent", &log), child = Logged::create("child", &log);
    w.show(parent);
    parent->addChildViewController(child);
    parent->view()->addSubview(child->view());
    child->didMoveToParentViewController(parent.get());
    EXPECT_EQ(child->parentViewController(), parent.get());
    w.rotate(true);
    EXPECT_EQ(parent->transitionedTo, Size(844, 390));
    EXPECT_EQ(child->transitionedTo, Size(844, 390));
    EXPECT_EQ(parent->alongside, 1);
    EXPECT_EQ(parent->after, 0);
    w.runFor(0.5);
    EXPECT_EQ(parent->after, 1);
    EXPECT_EQ(parent->view()->frame().size, Size(844, 390));
    child->removeFromParentViewController();
    EXPECT_TRUE(parent->childViewControllers().empty());
}

TEST(Containment, LabelsMeasureWrapAndDrawThroughTheirHook) {
    auto l = Label::create("Moonrise over the eastern ridge at dusk");
    l->setNumberOfLines(0);
    Size one = Label::create("Moonrise over the eastern ridge at dusk")->sizeThatFits({0, 0});
    Size wrapped = l->sizeThatFits({120, 0});
    EXPECT_LE(wrapped.width, 120);
    EXPECT_GT(wrapped.height, 2 * one.height);
    EXPECT_EQ(Label::create("")->sizeThatFits({100, 100}), Size(0, 0));

    TestWindow w;
    auto p = Padded::create({0, 0, 100, 30});
    p->setText("Padded");
    w.show(p);
    w.colorAt({0, 0});  // draws
    EXPECT_EQ(p->drawnIn, Rect(8, 4, 84, 22));
}

TEST(Containment, ImagesPlaceByContentMode) {
    Rect box{0, 0, 100, 50};
    EXPECT_EQ(rectForContentMode(ContentMode::ScaleAspectFit, {20, 20}, box), Rect(25, 0, 50, 50));
    EXPECT_EQ(rectForContentMode(ContentMode::ScaleAspectFill, {20, 20}, box), Rect(0, -25, 100, 100));
    EXPECT_EQ(rectForContentMode(ContentMode::Center, {20, 20}, box), Rect(40, 15, 20, 20));
    EXPECT_EQ(rectForContentMode(ContentMode::BottomRight, {20, 20}, box), Rect(80, 30, 20, 20));
    EXPECT_EQ(rectForContentMode(ContentMode::ScaleToFill, {20, 20}, box), box);
}

TEST(Containment, ScrollViewsZoomAroundTheFingers) {
    TestWindow w;
    auto sv = ScrollView::create({0, 0, 390, 400});
    sv->setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior::Never);
    auto zoom = std::make_shared<Zoomer>();
    zoom->content = View::create({0, 0, 390, 400});
    sv->addSubview(zoom->content);
    sv->setContentSize({390, 400});
    sv->setMinimumZoomScale(1);
    sv->setMaximumZoomScale(4);
    sv->setDelegate(zoom);
    w.show(sv);
    w.pinch({195, 200}, 100, 200);
    EXPECT_NEAR(sv->zoomScale(), 2, 0.05);
    EXPECT_NEAR(sv->contentSize().width, 780, 20);
    // The middle of the content stays under the fingers.
    EXPECT_NEAR(sv->contentOffset().x, 195, 10);
    EXPECT_NEAR(sv->contentOffset().y, 200, 10);
    sv->setZoomScale(10);
    EXPECT_EQ(sv->zoomScale(), 4) << "limited to the maximum";
}

// An upward drag starts on a scroll view inside another: the inner one takes it only when its
// content can move along the drag's axis; one whose content fits (a table sized to its rows)
// leaves the drag to the outer one.
TEST(Containment, ADragGoesToTheInnerScrollViewOnlyWhenItCanMove) {
    using Axis = PanGestureRecognizer::Axis;
    struct Case {
        const char* what;
        Size innerContent;
        bool bounces, alwaysBounceVertical;
        Axis axis;
        bool innerTakes;
    };
    const Case cases[] = {
        {"content that fits", {390, 300}, false, false, Axis::Both, false},
        {"content that fits, bouncing but not always", {390, 300}, true, false, Axis::Both, false},
        {"content that fits, always bouncing", {390, 300}, true, true, Axis::Both, true},
        {"always bouncing asked for, bouncing off", {390, 300}, false, true, Axis::Both, false},
        {"taller content", {390, 900}, false, false, Axis::Both, true},
        {"wider content", {900, 300}, false, false, Axis::Both, true},
        {"wider content, locked to up and down", {900, 300}, false, false, Axis::Vertical, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWindow w;
        auto outer = ScrollView::create({0, 100, 390, 500});
        outer->setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior::Never);
        outer->setContentSize({390, 1500});
        auto inner = ScrollView::create({0, 100, 390, 300});
        inner->setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior::Never);
        inner->setContentSize(c.innerContent);
        inner->setBounces(c.bounces);
        inner->setAlwaysBounceVertical(c.alwaysBounceVertical);
        inner->panGestureRecognizer()->setAxis(c.axis);
        outer->addSubview(inner);
        w.show(outer);
        w.pan({300, 380}, {300, 180});
        w.settle();
        EXPECT_EQ(outer->contentOffset().y == 0, c.innerTakes) << outer->contentOffset().y;
    }
}

TEST(Containment, SplitViewShowsTwoPanesOnTabletsAndOneStackOnPhones) {
    std::vector<std::string> log;
    {
        TestWindow w(DeviceProfile::tabletLandscape());
        auto menu = NavigationController::create(Logged::create("menu", &log));
        auto tool = NavigationController::create(Logged::create("tool", &log));
        auto split = SplitViewController::create();
        split->setViewControllers({menu, tool});
        w.show(split);
        EXPECT_FALSE(split->isCollapsed());
        EXPECT_EQ(menu->view()->frame(), Rect(0, 0, 320, 768));
        EXPECT_EQ(tool->view()->frame(), Rect(320.5, 0, 1024 - 320.5, 768));
        EXPECT_TRUE(w.isVisible(*tool->topViewController()->view()));
        auto results = Logged::create("results", &log);
        split->showDetailViewController(results);
        EXPECT_EQ(split->viewControllers()[1], results);
        EXPECT_EQ(results->view()->frame().x(), 320.5);
    }
    {
        TestWindow w(DeviceProfile::phonePortrait());
        auto menuScreen = Logged::create("menu", &log);
        auto menu = NavigationController::create(menuScreen);
        auto tool = NavigationController::create(Logged::create("tool", &log));
        auto split = SplitViewController::create();
        split->setViewControllers({menu, tool});
        w.show(split);
        EXPECT_TRUE(split->isCollapsed());
        ASSERT_EQ(menu->viewControllers().size(), 2u) << "the secondary screen went onto the primary stack";
        EXPECT_EQ(std::static_pointer_cast<Logged>(menu->topViewController())->name, "tool");
        EXPECT_EQ(menu->view()->frame(), Rect(0, 0, 390, 844));
        split->showDetailViewController(Logged::create("results", &log));
        w.runFor(0.5);
        EXPECT_EQ(menu->viewControllers().size(), 3u);
    }
}

namespace {
class ShakeScreen : public ViewController {
public:
    static std::shared_ptr<ShakeScreen> create() { return makeShared<ShakeScreen>(); }
    int shakes = 0;
    bool canBecomeFirstResponder() const override { return true; }
    void motionEnded(MotionSubtype m, const Event&) override {
        if (m == MotionSubtype::Shake) ++shakes;
    }

protected:
    ShakeScreen() = default;
    template <class T, class... A> friend std::shared_ptr<T> platform::makeShared(A&&...);
};

struct Refuse : AdaptivePresentationControllerDelegate {
    bool allow = false;
    std::vector<std::string> log;
    bool presentationControllerShouldDismiss(ViewController&) override {
        log.push_back("should");
        return allow;
    }
    void presentationControllerWillDismiss(ViewController&) override { log.push_back("will"); }
    void presentationControllerDidDismiss(ViewController&) override { log.push_back("did"); }
};
}  // namespace

TEST(Containment, ShakesSwipesAndEdgePans) {
    TestWindow w(DeviceProfile::tabletPortrait());
    auto screen = ShakeScreen::create();
    auto nav = NavigationController::create(screen);
    w.show(nav);
    EXPECT_TRUE(screen->becomeFirstResponder());
    w.shake();
    EXPECT_EQ(screen->shakes, 1);

    // A form sheet swiped down asks its delegate, which may refuse.
    auto sheet = ViewController::create();
    sheet->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    auto refuse = std::make_shared<Refuse>();
    sheet->setPresentationControllerDelegate(refuse);
    nav->presentViewController(sheet, false);
    w.runUntilIdle();
    Point top = sheet->view()->convertPoint({270, 40}, nullptr);
    w.pan(top, top + Point{0, 200}, 0.2, 5);
    EXPECT_EQ(refuse->log, std::vector<std::string>{"should"});
    EXPECT_EQ(nav->presentedViewController(), sheet);
    refuse->allow = true;
    w.pan(top, top + Point{0, 200}, 0.2, 5);
    w.runFor(0.5);
    EXPECT_EQ(refuse->log, (std::vector<std::string>{"should", "should", "will", "did"}));
    EXPECT_EQ(nav->presentedViewController(), nullptr);

    // A pan from the left edge goes back; one from the middle does not.
    nav->pushViewController(ViewController::create(), false);
    w.pan({300, 500}, {700, 500}, 0.3, 6);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    w.pan({5, 500}, {400, 500}, 0.3, 6);
    w.runFor(0.5);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST(Containment, DisplayLinksTickWhileRunning) {
    TestWindow w;
    int frames = 0;
    auto link = DisplayLink::create([&](DisplayLink&) { ++frames; });
    w.runFor(0.5);
    EXPECT_NEAR(frames, 30, 2);
    link->setPaused(true);
    int paused = frames;
    w.runFor(0.5);
    EXPECT_EQ(frames, paused);
    link->setPaused(false);
    w.runFor(0.1);
    EXPECT_GT(frames, paused);
    link->invalidate();
    int stopped = frames;
    w.runFor(0.5);
    EXPECT_EQ(frames, stopped);
}

TEST(Containment, PullToRefresh) {
    TestWindow w;
    auto sv = ScrollView::create({0, 100, 390, 500});
    sv->setContentSize({390, 1000});
    sv->setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior::Never);
    auto rc = RefreshControl::create();
    int refreshes = 0;
    rc->addAction(ControlEvents::ValueChanged, [&](Control&) { ++refreshes; });
    sv->setRefreshControl(rc);
    w.show(sv);
    w.touchDown({200, 200});
    for (int i = 1; i <= 10; ++i) {
        w.runFor(0.03);
        w.touchMove({200, 200.0 + i * 25});
    }
    w.runFor(0.3);
    w.touchUp({200, 450});
    w.runFor(1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(rc->isRefreshing());
    EXPECT_EQ(sv->contentOffset().y, -RefreshControl::kHeight) << "stays open while refreshing";
    rc->endRefreshing();
    w.runFor(0.5);
    EXPECT_EQ(sv->contentOffset().y, 0);
}

// A title that does not fit centred between a long back button and the bar's right item moves
// off the centre into the room between them instead of being cut; a short one stays centred.
TEST(Containment, ALongTitleMovesOffCentreBeforeItIsCut) {
    for (const char* title : {"Point of interest", "Map"}) {
        SCOPED_TRACE(title);
        TestWindow w(DeviceProfile::phonePortrait());
        auto first = ViewController::create();
        first->setTitle("Points of interest");
        auto nav = NavigationController::create(first);
        w.show(nav);
        auto second = ViewController::create();
        second->setTitle(title);
        nav->pushViewController(second, false);
        w.settle();
        auto* bar = nav->navigationBar();
        const Label* label = bar->titleLabel();
        EXPECT_GE(label->frame().width() + 0.5, label->intrinsicContentSize().width) << "the whole title shows";
        EXPECT_LE(label->frame().maxX(), bar->bounds().width());
        if (label->intrinsicContentSize().width < 100) {
            EXPECT_NEAR(label->frame().midX(), bar->bounds().width() / 2, 0.5);
        }
    }
}

// On a phone turned on its side the bars' items keep clear of the notch and the rounded corners
// on both sides; where the sides are free they keep their usual margins.
TEST(Containment, BarItemsKeepClearOfTheNotch) {
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        TestWindow w(DeviceProfile::phonePortrait().rotated(landscape));
        const EdgeInsets safe = w.profile().safeAreaInsets();
        const double width = w.profile().size().width;
        auto first = ViewController::create();
        first->setTitle("Settings");
        auto nav = NavigationController::create(first);
        w.show(nav);
        auto second = ViewController::create();
        second->setTitle("Units");
        second->navigationItem().setRightBarButtonItem(BarButtonItem::withTitle("Done"));
        nav->pushViewController(second, false);
        auto toolbar = Toolbar::create({0, 0, width, 44});
        auto share = BarButtonItem::withTitle("Share"), trash = BarButtonItem::withTitle("Delete");
        toolbar->setItems({share, BarButtonItem::flexibleSpace(), trash});
        w.show(toolbar);
        w.settle();

        auto* bar = nav->navigationBar();
        ASSERT_FALSE(bar->backButton()->isHidden());
        ASSERT_EQ(bar->rightViews().size(), 1u);
        auto inWindow = [](const View& v) { return v.convertRect(v.bounds(), nullptr); };
        EXPECT_EQ(inWindow(*bar->backButton()).minX(), safe.left);
        EXPECT_EQ(inWindow(*bar->rightViews()[0]).maxX(), width - safe.right - 8);
        EXPECT_EQ(inWindow(*toolbar->viewForItem(share.get())).minX(), safe.left + 8);
        EXPECT_EQ(inWindow(*toolbar->viewForItem(trash.get())).maxX(), width - safe.right - 8);
    }
}

TEST(Containment, AStackAppearsAgainThroughItsTopScreenAlone) {
    // A screen under the top one stays unseen however the stack comes back: a presentation over
    // the stack closing tells its top screen, even where the view of the one below still lies there.
    std::vector<std::string> log;
    TestWindow w;
    auto below = Logged::create("below", &log);
    auto top = Logged::create("top", &log);
    auto nav = NavigationController::create(below);
    w.show(nav);
    nav->pushViewController(top, false);
    w.settle();
    nav->view()->insertSubviewBelow(below->view(), top->view().get());
    log.clear();
    nav->presentViewController(Logged::create("over", &log), false);
    w.settle();
    nav->dismissViewController(false);
    w.settle();
    EXPECT_EQ(std::count(log.begin(), log.end(), "below+"), 0) << ::testing::PrintToString(log);
    EXPECT_EQ(std::count(log.begin(), log.end(), "top+"), 1) << ::testing::PrintToString(log);
}
