/*
 * Drives the star trail calculator through typed popovers, a pure drag function, simulated touches
 * and stored defaults, and checks that exposure time and sky angle stay two views of one value.
 * The two are tied by the sky's turn of 15.041068° an hour, so a change to either shows in both
 * pad texts. The fixture puts the shared defaults in a known state before each test. A test that
 * needs other stored values writes them after that and before it creates the screen, which reads
 * them as it opens.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CalculatorTestSupport.h"
#include "calculators/inputs/TimeInputViewController.h"
#include "calculators/night/NightStarTrailCalculatorViewController.h"
#include "calculators/timer/TimerViewController.h"
#include "photo/inputs/AngleInputViewController.h"

using namespace calctest;

namespace {

using TrailScreen = NightStarTrailCalculatorViewController;
using TrailView = NightStarTrailCalculatorView;

// Reads the text the user sees on the pad, not the model, so a model that changes without a
// refresh of the pad makes the tests fail. The key must have a button, because the pointer is used
// directly.
std::string padValue(TrailScreen& s, std::int64_t key) {
    return s.starTrailView()->inputValuesPad()->buttonWithTag(key)->valueLabel()->text();
}

// GoogleTest builds a new fixture for each test, so the stores are made anew before SetUp runs.
// The user defaults are shared by the whole process and have to be reset by hand.
struct StarTrail : ::testing::Test {
    Stores stores{"star_trail"};
    void SetUp() override {
        auto& d = skyvelaUserDefaults();
        // Without a stored exposure the screen opens at 60 s, the starting point that the typed
        // and dragged cases count from.
        d.removeObjectForKey(TrailScreen::kExposureTimeKey);
        d.setBool(true, TrailScreen::kHemisphereKey);
    }
};

}  // namespace

TEST_F(StarTrail, TypedTimesAndAnglesConvertBothWaysAndNegativeOnesAreIgnored) {
    Shown s(TrailScreen::create(), stores);
    auto& c = *s.screen;
    EXPECT_FLOAT_EQ(c.nightModel()->exposureTime(), 60) << "nothing stored: one minute";
    // 60 s × 15.041068° / 3600 s = 0.2507°.
    EXPECT_NEAR(c.nightModel()->angle(), 0.2507f, 1e-4);
    // The rows run in order on one screen, so an ignored input is expected to show the values of
    // the row before it. 90° gives 90 × 3600 / 15.041068 ≈ 21541 s, which is 5h 59min 1s. Moving a
    // row changes what the ignored ones after it must show.
    struct Case {
        bool time;
        float typed;
        const char* exposure;
        const char* angle;
    } cases[] = {
        {true, 60, "1min", "0.25°"},
        {true, 3600, "1h", "15.04°"},
        {false, 90, "5h 59min 1s", "90.00°"},
        {true, -5, "5h 59min 1s", "90.00°"},  // ignored
        {false, -10, "5h 59min 1s", "90.00°"},  // ignored
        {false, NAN, "5h 59min 1s", "90.00°"},  // ignored
        {false, 0, "0s", "0.00°"},
    };
    for (const auto& k : cases) {
        // The popover is made with its value and handed straight to the closing callback without
        // being shown, so this covers the conversion and not the popover's own controls.
        if (k.time) c.inputViewControllerWillCloseWithDone(*TimeInputViewController::create("", k.typed));
        else c.inputViewControllerWillCloseWithDone(*AngleInputViewController::create("", k.typed));
        EXPECT_EQ(padValue(c, TrailView::KeyExposureTime), k.exposure) << k.typed;
        EXPECT_EQ(padValue(c, TrailView::KeyAngle), k.angle) << k.typed;
    }
    // This variable keeps the controller alive while the raw pointer from the cast is in use.
    auto angle = c.controllerForKey(TrailView::KeyAngle);
    auto* typed = dynamic_cast<AngleInputViewController*>(angle.get());
    ASSERT_TRUE(typed);
    EXPECT_FLOAT_EQ(typed->maxAngle(), 359.99f);
    EXPECT_TRUE(typed->allowZero());
    EXPECT_FALSE(c.controllerForKey(TrailView::KeyHemisphere));
}

TEST_F(StarTrail, DragStepsTurnTheAngleWithinItsRange) {
    const platform::Point o{100, 100};
    // Screen y grows downwards, so a growing angle runs clockwise: 0° is right of the centre and
    // 90° is below it.
    auto at = [&](double degreesClockwise) {
        const double r = degreesClockwise * M_PI / 180;
        return platform::Point{o.x + 50 * std::cos(r), o.y + 50 * std::sin(r)};
    };
    // Going from 30° by 10° against the clock gives 40° in the north and 20° in the south. From
    // 355° the same step in the north would give 365° and is held at 360°. An empty expectation
    // means the step is dropped and the caller gets no new angle, which differs from a result
    // equal to the old angle.
    struct Case {
        float angle;
        bool north;
        double from, to;  // clockwise on screen, degrees
        std::optional<float> expected;
    } cases[] = {
        {30, true, 0, -10, 40.0f},     // north: against the clock adds along the trails
        {30, false, 0, -10, 20.0f},    // south: the other way
        {30, true, 170, 175, 25.0f},
        {30, true, 175, 185, std::nullopt},  // where the direction wraps: dropped, not a 350° jump
        {30, true, 185, 175, std::nullopt},
        {30, true, 0, 81, std::nullopt},  // too big a step between two events
        {30, true, 0, -81, std::nullopt},
        {5, true, 0, 10, 0.0f},       // stops at 0
        {355, true, 0, -10, 360.0f},  // and at one whole turn
        {355, false, 0, 10, 360.0f},
    };
    for (const auto& k : cases) {
        const auto got = NightStarTrailsView::angleAfterDrag(k.angle, k.north, o, at(k.from), at(k.to));
        // Stops the test on a mismatch, so the branch below can read both optionals once it has
        // checked one.
        ASSERT_EQ(got.has_value(), k.expected.has_value()) << k.from << " -> " << k.to;
        if (got) {
            EXPECT_NEAR(*got, *k.expected, 1e-3) << k.from << " -> " << k.to;
        }
    }
}

TEST_F(StarTrail, AFingerTurningTheSkyUpdatesTheTimeAndStopsAtZero) {
    Shown s(TrailScreen::create(), stores);
    auto& c = *s.screen;
    auto* drawing = c.starTrailView()->starTrailsView();
    ASSERT_TRUE(drawing);
    EXPECT_GT(drawing->contentWidth(), 100);
    // Touches are sent in window coordinates, so the centre is converted out of the drawing's own
    // coordinates before the ring is laid around it.
    const platform::Point centre = drawing->convertPoint(drawing->circleCenter(), nullptr);
    auto onRing = [&](double degreesClockwise) {
        const double r = degreesClockwise * M_PI / 180;
        return platform::Point{centre.x + 80 * std::cos(r), centre.y + 80 * std::sin(r)};
    };
    // A quarter turn against the clock in 5° steps over the far side of the pole: the one step
    // where the direction wraps is dropped, so the angle follows the finger without a jump.
    s.window.touchDown(onRing(224));
    // Eighteen moves of 5° cover 90°, but the one from 184° to 179° crosses the wrap and is
    // dropped. Seventeen count, which makes 85° on top of the 0.2507° at the start.
    for (int d = 219; d >= 134; d -= 5) s.window.touchMove(onRing(d));
    s.window.touchUp(onRing(134));
    EXPECT_NEAR(c.nightModel()->angle(), 0.2507f + 85, 0.05);
    EXPECT_NEAR(c.nightModel()->exposureTime(), (0.2507f + 85) * 3600 / 15.041068f, 5);
    EXPECT_EQ(padValue(c, TrailView::KeyAngle), "85.25°");
    // Back the other way, further than the angle goes: it stops at 0.
    s.window.touchDown(onRing(134));
    // Of the 45 moves one is dropped at the wrap, which leaves 220° of turning against 85.25° to
    // take away. The angle therefore reaches 0 well before the finger stops, and the remaining
    // moves must keep it there.
    for (int d = 139; d <= 359; d += 5) s.window.touchMove(onRing(d));
    s.window.touchUp(onRing(359));
    EXPECT_FLOAT_EQ(c.nightModel()->angle(), 0);
    EXPECT_EQ(padValue(c, TrailView::KeyExposureTime), "0s");
}

TEST_F(StarTrail, TheHemisphereFlipsTheTrailsKeepsTheValuesAndIsSaved) {
    // Stored before the screen is created. One hour gives texts that differ from the one minute
    // default, so a flip that reset the values would be noticed.
    skyvelaUserDefaults().setFloat(3600, TrailScreen::kExposureTimeKey);
    Shown s(TrailScreen::create(), stores);
    auto& c = *s.screen;
    EXPECT_EQ(padValue(c, TrailView::KeyHemisphere), platform::localizedString("cardinal_point_north", "Ephemeris"));
    auto* drawing = c.starTrailView()->starTrailsView();
    const platform::Point pole = drawing->convertPoint(drawing->circleCenter(), nullptr);
    // Samples the rendered window at the pole each time it is called, so the same spot is compared
    // before and after the tap.
    auto poleIsFilled = [&] { return s.window.snapshot(1)->colorAt(pole).red() > 0.9; };
    EXPECT_TRUE(poleIsFilled()) << "the north pole is a white disc";
    s.window.tap(*c.starTrailView()->inputValuesPad()->buttonWithTag(TrailView::KeyHemisphere));
    s.window.settle();
    EXPECT_EQ(s.window.topViewController(), s.screen) << "the hemisphere has no popover";
    EXPECT_FALSE(c.nightModel()->isNorthHemisphere());
    EXPECT_EQ(padValue(c, TrailView::KeyHemisphere), platform::localizedString("cardinal_point_south", "Ephemeris"));
    EXPECT_EQ(padValue(c, TrailView::KeyExposureTime), "1h");
    EXPECT_EQ(padValue(c, TrailView::KeyAngle), "15.04°");
    EXPECT_FALSE(poleIsFilled()) << "the south pole is a ring";
    c.saveUserDefaults();
    // The fixture stored true here, so false can come only from the save.
    EXPECT_FALSE(skyvelaUserDefaults().boolForKey(TrailScreen::kHemisphereKey));
    EXPECT_FLOAT_EQ(skyvelaUserDefaults().floatForKey(TrailScreen::kExposureTimeKey), 3600);
}

TEST_F(StarTrail, StoredTimesThatAreNoTimeOpenAtOneMinute) {
    // NaN needs its own case: each ordered comparison with it is false, so a plain test for zero
    // or less would let it through.
    for (float stored : {0.0f, -30.0f, NAN}) {
        skyvelaUserDefaults().setFloat(stored, TrailScreen::kExposureTimeKey);
        auto c = TrailScreen::create();
        EXPECT_FLOAT_EQ(c->nightModel()->exposureTime(), 60) << stored;
    }
}

TEST_F(StarTrail, TheTimerTabCountsTheExposureDown) {
    // The fraction is there on purpose: the timer counts whole seconds and must open at 1800.
    skyvelaUserDefaults().setFloat(1800.4f, TrailScreen::kExposureTimeKey);
    Shown s(TrailScreen::create(), stores);
    auto* bar = s.screen->starTrailView()->tabBar();
    ASSERT_EQ(bar->items().size(), 2u);
    s.screen->tabBarDidSelectItem(*bar, *bar->items()[0]);
    s.window.settle();
    // The timer comes wrapped in a navigation controller, so two casts are needed, each checked
    // before its pointer is used.
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(presentedTop(s.window));
    ASSERT_TRUE(nav);
    auto timer = std::dynamic_pointer_cast<TimerViewController>(nav->topViewController());
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->seconds(), 1800);
}
