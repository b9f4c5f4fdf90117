/*
 * Exercises the view tree from geometry and hit testing through touches, layout and animation to
 * drawn pixels. The purely geometric tests work on bare views, while the others show a view in a
 * TestWindow and then drive the main loop by hand, with runFor to let time pass or runUntilIdle to
 * finish queued work. Model values can be read straight after a setter. Layout, completions and
 * presentation values depend on the loop or its clock, so the order of setter, loop run and
 * expectation matters throughout.
 */
#include <gtest/gtest.h>

#include "platform/ui/MainClock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/TestWindow.h"
#include "platform/ui/View.h"

using namespace platform;

namespace {

// Records what the framework calls on it. The overrides don't call the base class, so counts and
// log entries come from delivered calls alone.
class LayoutCounter : public View {
public:
    // Returns the derived pointer, so tests can read layouts and log without a cast.
    static std::shared_ptr<LayoutCounter> create(Rect f) { return makeShared<LayoutCounter>(f); }
    int layouts = 0;
    void layoutSubviews() override { ++layouts; }
    std::vector<std::string> log;
    // Only the first touch's count is logged: the second tap of a double tap gives "began2".
    void touchesBegan(const TouchSet& t, const Event&) override { log.push_back("began" + std::to_string(t[0]->tapCount())); }
    void touchesMoved(const TouchSet&, const Event&) override { log.push_back("moved"); }
    void touchesEnded(const TouchSet&, const Event&) override { log.push_back("ended"); }
    void touchesCancelled(const TouchSet&, const Event&) override { log.push_back("cancelled"); }

protected:
    using View::View;
};

}  // namespace

TEST(View, GeometryConvertsThroughTransformsAndBounds) {
    auto root = View::create({0, 0, 300, 300});
    auto child = View::create({100, 50, 100, 40});
    root->addSubview(child);
    EXPECT_EQ(child->center(), Point(150, 70));
    EXPECT_EQ(child->convertPoint({0, 0}, root.get()), Point(100, 50));
    // Moving the bounds origin shifts where the children show, not their place in the root: y 50
    // shows at 50 - 20 = 30.
    root->setBounds({0, 20, 300, 300});  // scrolled by 20
    EXPECT_EQ(child->convertPoint({0, 0}, root.get()), Point(100, 50)) << "in the root's bounds coordinates";
    EXPECT_EQ(child->convertPoint({0, 0}, nullptr), Point(100, 30)) << "where it shows";
    // The transform works about the centre, which stays at (150, 70). The doubled size of 200 by
    // 80 therefore starts at (150 - 100, 70 - 40) = (50, 30).
    child->setTransform(AffineTransform::scale(2, 2));
    EXPECT_EQ(child->frame(), Rect(50, 30, 200, 80));
    // The round trip passes through both the scale and the scrolled bounds, so the inverse must
    // undo both; the tolerance is for floating-point rounding.
    Point back = child->convertPointFrom(child->convertPoint({10, 5}, nullptr), nullptr);
    EXPECT_NEAR(back.x, 10, 1e-9);
    EXPECT_NEAR(back.y, 5, 1e-9);
}

TEST(View, AutoresizingSharesTheChangeAmongFlexibleParts) {
    auto root = View::create({0, 0, 200, 100});
    auto fill = View::create({10, 10, 180, 80});
    fill->setAutoresizingMask(AutoresizingMask::FlexibleSize);
    auto pinnedRight = View::create({150, 0, 40, 20});
    pinnedRight->setAutoresizingMask(AutoresizingMask::FlexibleLeftMargin);
    auto centred = View::create({50, 0, 100, 20});
    centred->setAutoresizingMask(AutoresizingMask::FlexibleLeftMargin | AutoresizingMask::FlexibleRightMargin);
    for (auto& v : {fill, pinnedRight, centred}) root->addSubview(v);
    // The root grows by 100 each way. The fill takes it all in its size (180 + 100, 80 + 100), the
    // pinned view in its left margin (150 + 100), and the centred one splits it between two equal
    // margins (50 + 50).
    root->setFrame({0, 0, 300, 200});
    EXPECT_EQ(fill->frame(), Rect(10, 10, 280, 180));
    EXPECT_EQ(pinnedRight->frame(), Rect(250, 0, 40, 20));
    EXPECT_EQ(centred->frame(), Rect(100, 0, 100, 20));
    // With autoresizing off, even shrinking the root leaves the children's frames as they were.
    root->setAutoresizesSubviews(false);
    root->setFrame({0, 0, 100, 100});
    EXPECT_EQ(fill->frame(), Rect(10, 10, 280, 180));
}

TEST(View, TreeOrderTagsAndHitTesting) {
    auto root = View::create({0, 0, 100, 100});
    auto a = View::create({0, 0, 100, 100}), b = View::create({0, 0, 50, 50}), c = View::create({0, 0, 10, 10});
    root->addSubview(a);
    root->addSubview(b);
    b->addSubview(c);
    c->setTag(7);
    EXPECT_EQ(root->viewWithTag(7), c.get());
    c->setAccessibilityIdentifier("planner.pin");
    {
        TestWindow w;
        w.show(root);
        EXPECT_EQ(w.findViewWithIdentifier("planner.pin"), c.get());
        // The root leaves while the window is still alive; the hit tests below need no window.
        root->removeFromSuperview();
    }
    // The deepest view under the point wins, and later siblings lie in front: (5, 5) is in all of
    // them, (30, 30) is outside c but inside b.
    EXPECT_EQ(root->hitTest({5, 5}, nullptr), c);
    EXPECT_EQ(root->hitTest({30, 30}, nullptr), b);
    b->setHidden(true);
    EXPECT_EQ(root->hitTest({5, 5}, nullptr), a) << "hidden views and their subviews take no touches";
    b->setHidden(false);
    // Disabling b also takes c out of hit testing, although c itself was not changed.
    b->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({5, 5}, nullptr), a);
    root->bringSubviewToFront(a.get());
    EXPECT_EQ(root->subviews().back(), a);
    // No removal comes first: adding b to a new parent must also drop it from the root, leaving
    // one child there.
    a->addSubview(b);  // moves b with its subtree
    EXPECT_EQ(b->superview(), a.get());
    EXPECT_EQ(root->subviews().size(), 1u);
    b->removeFromSuperview();
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_FALSE(root->hitTest({150, 5}, nullptr));
}

TEST(View, LayoutRunsOncePerRequestInTheDisplayPass) {
    TestWindow w;
    auto v = LayoutCounter::create({0, 0, 100, 100});
    w.show(v);
    // Showing may lay out more than once, so later counts are relative to this one.
    int after = v->layouts;
    EXPECT_GE(after, 1);
    // Two requests merge into one layout, and neither runs it before the loop does.
    v->setNeedsLayout();
    v->setNeedsLayout();
    EXPECT_EQ(v->layouts, after);
    w.runUntilIdle();
    EXPECT_EQ(v->layouts, after + 1);
    v->setFrame({0, 0, 100, 100});  // same size: nothing to do
    w.runUntilIdle();
    EXPECT_EQ(v->layouts, after + 1);
    // A new size requests layout, and layoutIfNeeded runs it at once without a turn of the loop.
    v->setFrame({0, 0, 120, 100});
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, after + 2);
}

TEST(View, SafeAreaComesFromTheDeviceShape) {
    TestWindow w(DeviceProfile::phonePortrait());
    auto full = View::create(w.window().bounds());
    auto middle = View::create({0, 100, 390, 100});
    w.show(full);
    w.show(middle);
    // Insets count only where a view overlaps the unsafe edges. The middle view spans y 100 to
    // 200, clear of the top 47 and the bottom 34 of 844, so it gets none.
    EXPECT_EQ(full->safeAreaInsets(), EdgeInsets(47, 0, 34, 0));
    EXPECT_EQ(middle->safeAreaInsets(), EdgeInsets());
    w.rotate(true);
    EXPECT_EQ(w.window().bounds().size, Size(844, 390));
    EXPECT_EQ(w.window().windowSafeAreaInsets(), EdgeInsets(0, 47, 21, 47));
}

TEST(View, TouchesReachTheHitViewWithTapCounts) {
    TestWindow w;
    auto v = LayoutCounter::create({0, 0, 200, 200});
    w.show(v);
    w.tap({50, 50}, 2);
    EXPECT_EQ(v->log, (std::vector<std::string>{"began1", "ended", "began2", "ended"}));
    v->log.clear();
    // Lets the double tap lapse; otherwise the pan's first touch could count as a further tap.
    w.runFor(1);
    w.pan({10, 10}, {100, 10}, 0.2, 3);
    EXPECT_EQ(v->log, (std::vector<std::string>{"began1", "moved", "moved", "moved", "ended"}));
    v->log.clear();
    w.tap({300, 300});  // outside: the window itself
    EXPECT_TRUE(v->log.empty());
}

TEST(View, AnimationsMoveOnTheLoopClockAndComplete) {
    TestWindow w;
    auto v = View::create({0, 0, 100, 100});
    w.show(v);
    // Two flags tell whether the completion ran at all from what it was told.
    bool done = false, finished = false;
    View::animate(1.0, [&] {
        v->setFrame({100, 0, 100, 100});
        v->setAlpha(0.0);
    }, [&](bool f) { done = true; finished = f; });
    EXPECT_EQ(v->frame(), Rect(100, 0, 100, 100)) << "model values change at once";
    EXPECT_FALSE(done);
    double now = w.window().presentation(0).alpha;  // the window itself does not move
    EXPECT_EQ(now, 1.0);
    w.runFor(0.5);
    // The centre travels from x 50 to 150. Halfway through only the bounds are checked, so the
    // test does not depend on the timing curve.
    auto mid = v->presentation(main_clock::now());
    EXPECT_GT(mid.center.x, 50);
    EXPECT_LT(mid.center.x, 150);
    EXPECT_GT(mid.alpha, 0.0);
    EXPECT_FALSE(done);
    // 0.5 + 0.6 passes the one-second duration, so the completion is due.
    w.runFor(0.6);
    EXPECT_TRUE(done);
    EXPECT_TRUE(finished);
    EXPECT_EQ(v->presentation(main_clock::now()).center, Point(150, 50));

    // Without animations the completion still comes, on the next turn of the loop.
    bool instant = false;
    View::performWithoutAnimation([&] { View::animate(0.3, [&] { v->setAlpha(1); }, [&](bool) { instant = true; }); });
    EXPECT_EQ(v->presentation(main_clock::now()).alpha, 1.0);
    w.runUntilIdle();
    EXPECT_TRUE(instant);

    // Removing the animations ends them unfinished.
    bool cut = true;
    // Starts as true so that only a completion called with false can change it. The loop is not
    // run before the check, so removal has to call it directly.
    View::animate(1, [&] { v->setAlpha(0.5); }, [&](bool f) { cut = f; });
    v->removeAllAnimations();
    EXPECT_FALSE(cut);
}

TEST(View, KeyframeAnimationsDriveValues) {
    TestWindow w;
    auto v = View::create({0, 0, 10, 10});
    w.show(v);
    std::vector<double> seen;
    auto a = KeyframeAnimation::create("offset");
    a->values = {0, 10, 0};
    a->duration = 1;
    a->apply = [&](double x) { seen.push_back(x); };
    bool done = false;
    a->completion = [&](bool f) { done = f; };
    v->addAnimation(a, "offset");
    EXPECT_EQ(v->animationForKey("offset"), a);
    w.runFor(0.5);
    ASSERT_FALSE(seen.empty());
    // The value changes by 20 a second, so 0.7 allows the last frame to be about 35 ms away from
    // the peak.
    EXPECT_NEAR(seen.back(), 10, 0.7);
    w.runFor(0.6);
    EXPECT_TRUE(done);
    EXPECT_EQ(seen.back(), 0);
    EXPECT_FALSE(v->animationForKey("offset"));
    // A quarter of the way is the middle of the first segment, from 0 to 10.
    EXPECT_DOUBLE_EQ(a->valueAt(0.25), 5);
}

TEST(View, DarkAppearanceResolvesDynamicColours) {
    TestWindow w;
    auto v = View::create({0, 0, 20, 20});
    v->setBackgroundColor(Color::dynamic(Color::whiteColor(), Color::blackColor()));
    w.show(v);
    EXPECT_EQ(w.colorAt({10, 10}), Color::whiteColor());
    // The background is not set again: the same dynamic colour must resolve to its dark variant.
    v->setOverrideUserInterfaceStyle(UserInterfaceStyle::Dark);
    EXPECT_TRUE(v->isDarkAppearance());
    EXPECT_EQ(w.colorAt({10, 10}), Color::blackColor());
    // Standard text follows: light letters on the dark background.
    auto label = Label::create("IIII", {0, 0, 20, 20});
    label->setFont(Font::boldSystemFont(30));
    v->addSubview(label);
    // Where the strokes fall depends on the font, so one snapshot is searched for its brightest
    // point instead of testing a fixed one.
    double brightest = 0;
    auto shot = w.snapshot();
    for (double x = 1; x < 20; x += 1)
        for (double y = 1; y < 20; y += 1) brightest = std::max(brightest, shot->colorAt({x, y}).red());
    EXPECT_GT(brightest, 0.9);
}

TEST(View, RenderingHonoursAlphaClippingCornersAndBorders) {
    TestWindow w;
    auto box = View::create({10, 10, 100, 100});
    box->setBackgroundColor(Color::redColor());
    box->setCornerRadius(20);
    box->setClipsToBounds(true);
    box->setBorderWidth(4);
    box->setBorderColor(Color::blueColor());
    auto spill = View::create({50, 50, 200, 20});
    // In window coordinates this spans x 60 to 260 and y 60 to 80, while the box ends at x 110.
    spill->setBackgroundColor(Color::greenColor());
    spill->setAlpha(0.5);
    box->addSubview(spill);
    w.show(box);
    EXPECT_EQ(w.colorAt({60, 30}), Color::redColor());
    // Inside the box this is (1, 1), about 27 from the corner circle's centre at (20, 20) and so
    // beyond its radius of 20.
    EXPECT_EQ(w.colorAt({11, 11}).alpha(), 0) << "rounded corner";
    EXPECT_EQ(w.colorAt({60, 12}), Color::blueColor()) << "border";
    // Half-transparent green over red leaves about half of each.
    Color mixed = w.colorAt({80, 70});
    EXPECT_NEAR(mixed.green(), 0.5, 0.02);
    EXPECT_NEAR(mixed.red(), 0.5, 0.02);
    EXPECT_EQ(w.colorAt({150, 70}).alpha(), 0) << "clipped to the box";
}

TEST(View, TransitionsFadeThePreviousPictureOut) {
    TestWindow w;
    auto v = View::create({0, 0, 100, 100});
    v->setBackgroundColor(Color::redColor());
    w.show(v);
    bool done = false;
    View::transition(v.get(), 0.5, {}, [&] { v->setBackgroundColor(Color::blueColor()); }, [&](bool) { done = true; });
    EXPECT_EQ(v->backgroundColor(), Color::blueColor());
    // The model colour has already changed; only the drawn picture lags behind.
    EXPECT_EQ(w.colorAt({50, 50}), Color::redColor()) << "the old picture still covers it";
    w.runFor(0.25);
    Color mid = w.colorAt({50, 50});
    EXPECT_GT(mid.red(), 0.1);
    EXPECT_GT(mid.blue(), 0.1);
    w.runFor(0.3);
    EXPECT_TRUE(done);
    EXPECT_EQ(w.colorAt({50, 50}), Color::blueColor());
    // Whatever covered the view during the fade must not remain as a subview.
    EXPECT_EQ(v->subviews().size(), 0u);
}

// A view that outlives its window (a controller still presented at exit) no longer points at it:
// changing it afterwards touches no freed window.
TEST(View, ViewsOutlivingTheirWindowLeaveIt) {
    auto kept = platform::View::create({0, 0, 10, 10});
    auto child = platform::View::create({0, 0, 5, 5});
    kept->addSubview(child);
    {
        platform::TestWindow w(platform::DeviceProfile::phonePortrait());
        // Only the parent is added, so the child learns its window through the parent, and must
        // lose it the same way.
        w.window().addSubview(kept);
        EXPECT_EQ(child->window(), &w.window());
    }
    EXPECT_EQ(kept->window(), nullptr);
    EXPECT_EQ(child->window(), nullptr);
    EXPECT_EQ(kept->superview(), nullptr);
    // These calls have no expectations of their own; running the loop afterwards carries out any
    // work they queued while the test is still active.
    child->setNeedsDisplay();
    child->removeFromSuperview();
    platform::main_clock::runUntilIdle();
}
