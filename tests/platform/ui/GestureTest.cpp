#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TestWindow.h"

using namespace platform;

namespace {

class Recorder : public View {
public:
    static std::shared_ptr<Recorder> create(Rect f) { return makeShared<Recorder>(f); }
    std::vector<std::string> log;
    void touchesBegan(const TouchSet&, const Event&) override { log.push_back("began"); }
    void touchesEnded(const TouchSet&, const Event&) override { log.push_back("ended"); }
    void touchesCancelled(const TouchSet&, const Event&) override { log.push_back("cancelled"); }

protected:
    using View::View;
};

struct Simultaneous : GestureRecognizerDelegate {
    bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override { return true; }
};

}  // namespace

TEST(Gesture, SingleTapWaitsForTheDoubleTapToFail) {
    TestWindow w;
    auto v = Recorder::create({0, 0, 200, 200});
    w.show(v);
    int singles = 0, doubles = 0;
    auto single = TapGestureRecognizer::create([&](GestureRecognizer&) { ++singles; });
    auto dbl = TapGestureRecognizer::create([&](GestureRecognizer&) { ++doubles; });
    dbl->setNumberOfTapsRequired(2);
    single->requireGestureRecognizerToFail(dbl);
    v->addGestureRecognizer(single);
    v->addGestureRecognizer(dbl);

    w.tap({50, 50});
    EXPECT_EQ(singles, 0) << "not before the double tap gave up";
    w.runFor(0.5);
    EXPECT_EQ(singles, 1);
    EXPECT_EQ(doubles, 0);

    w.tap({50, 50}, 2);
    w.runFor(0.5);
    EXPECT_EQ(singles, 1);
    EXPECT_EQ(doubles, 1);
    // The recognized tap took the touch from the view.
    EXPECT_EQ(v->log.back(), "cancelled");
}

TEST(Gesture, PanReportsTranslationAndVelocityAndCancelsViewTouches) {
    TestWindow w;
    auto v = Recorder::create({0, 0, 300, 300});
    w.show(v);
    std::vector<GestureState> states;
    Point lastTranslation, velocity;
    auto pan = PanGestureRecognizer::create([&](GestureRecognizer& g) {
        auto& p = static_cast<PanGestureRecognizer&>(g);
        states.push_back(p.state());
        lastTranslation = p.translationInView(v.get());
        velocity = p.velocityInView(v.get());
    });
    v->addGestureRecognizer(pan);
    w.pan({50, 50}, {150, 50}, 0.5, 10);
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states.front(), GestureState::Began);
    EXPECT_EQ(states.back(), GestureState::Ended);
    EXPECT_NEAR(lastTranslation.x, 100, 1e-9);
    EXPECT_NEAR(lastTranslation.y, 0, 1e-9);
    EXPECT_NEAR(velocity.x, 200, 20);
    EXPECT_EQ(v->log, (std::vector<std::string>{"began", "cancelled"}));

    // A finger that stays within the hysteresis is a tap for the view, not a pan.
    states.clear();
    v->log.clear();
    w.pan({50, 50}, {55, 52}, 0.1, 2);
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(v->log, (std::vector<std::string>{"began", "ended"}));
}

TEST(Gesture, LongPressNeedsTimeAndStillness) {
    TestWindow w;
    auto v = View::create({0, 0, 200, 200});
    w.show(v);
    std::vector<GestureState> states;
    auto lp = LongPressGestureRecognizer::create([&](GestureRecognizer& g) { states.push_back(g.state()); });
    v->addGestureRecognizer(lp);
    w.longPress({20, 20}, 0.3);
    EXPECT_TRUE(states.empty());
    w.longPress({20, 20}, 0.8);
    EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Began, GestureState::Ended}));
    states.clear();
    w.touchDown({20, 20});
    w.touchMove({60, 20});
    w.runFor(1);
    w.touchUp({60, 20});
    EXPECT_TRUE(states.empty()) << "moved away before the time";
}

TEST(Gesture, PinchAndPanTogetherOnlyWhenAllowed) {
    TestWindow w;
    auto v = View::create({0, 0, 390, 600});
    w.show(v);
    double scale = 0;
    int pans = 0, pinches = 0;
    auto pinch = PinchGestureRecognizer::create([&](GestureRecognizer& g) {
        ++pinches;
        scale = static_cast<PinchGestureRecognizer&>(g).scale();
    });
    auto pan = PanGestureRecognizer::create([&](GestureRecognizer&) { ++pans; });
    v->addGestureRecognizer(pinch);
    v->addGestureRecognizer(pan);
    w.pinch({200, 300}, 100, 200);
    EXPECT_GT(pinches, 0);
    EXPECT_NEAR(scale, 2.0, 1e-9);

    // Both fingers also move the centroid: with a delegate allowing it, both recognise.
    auto both = std::make_shared<Simultaneous>();
    pinch->setDelegate(both);
    pinches = pans = 0;
    auto& win = w.window();
    win.sendTouches({{1, TouchPhase::Began, {100, 300}}, {2, TouchPhase::Began, {200, 300}}});
    for (int i = 1; i <= 5; ++i) {
        w.runFor(0.05);
        win.sendTouches({{1, TouchPhase::Moved, {100.0 - i * 10, 300.0 + i * 10}},
                         {2, TouchPhase::Moved, {200.0 + i * 10, 300.0 + i * 10}}});
    }
    win.sendTouches({{1, TouchPhase::Ended, {50, 350}}, {2, TouchPhase::Ended, {250, 350}}});
    w.runUntilIdle();
    EXPECT_GT(pinches, 0);
    EXPECT_GT(pans, 0);
}

TEST(Gesture, ControlsKeepTheirTapsFromAncestorRecognizers) {
    TestWindow w;
    auto v = View::create({0, 0, 300, 300});
    auto b = Button::create(Rect{10, 10, 100, 44});
    b->setTitle("Go");
    int taps = 0, presses = 0;
    b->addAction(ControlEvents::TouchUpInside, [&](Control&) { ++presses; });
    v->addSubview(b);
    v->addGestureRecognizer(TapGestureRecognizer::create([&](GestureRecognizer&) { ++taps; }));
    w.show(v);
    w.tap({50, 30});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(taps, 0);
    w.tap({200, 200});
    EXPECT_EQ(taps, 1);
}

// A long press whose action takes away the view under the finger (the screen closes) leaves
// that view's own recognizers in the touch sequence; the rest of the drag must not reach them.
TEST(Gesture, RecognizersOfAViewTakenAwayMidSequenceFollowNoMoreTouches) {
    for (bool destroyed : {true, false}) {
        SCOPED_TRACE(destroyed ? "view destroyed" : "recognizer removed");
        TestWindow w;
        auto root = View::create({0, 0, 300, 300});
        w.show(root);
        auto child = View::create({0, 0, 300, 300});
        root->addSubview(child);
        int panActions = 0;
        auto pan = PanGestureRecognizer::create([&](GestureRecognizer&) { ++panActions; });
        child->addGestureRecognizer(pan);
        std::weak_ptr<GestureRecognizer> panWeak = pan;
        auto together = std::make_shared<Simultaneous>();
        auto lp = LongPressGestureRecognizer::create([&](GestureRecognizer& g) {
            if (g.state() != GestureState::Began) return;
            if (destroyed) {
                child->removeFromSuperview();
                child.reset();
            } else {
                child->removeGestureRecognizer(panWeak.lock().get());
            }
        });
        lp->setDelegate(together);
        root->addGestureRecognizer(lp);
        pan.reset();

        w.touchDown({100, 100});
        w.runFor(1);
        ASSERT_EQ(child == nullptr, destroyed);
        w.touchMove({160, 120});
        w.touchMove({220, 140});
        w.touchUp({220, 140});
        EXPECT_EQ(panActions, 0);
        EXPECT_TRUE(panWeak.expired()) << "the window lets the orphaned recognizer go";
    }
}
