/*
 * Checks the time-lapse calculator, in which clip length, event duration and shooting interval
 * depend on each other and one of them is solved from the other two. Inputs arrive through the
 * closing callback of a popover, the choice of the solved time through the results table, and a
 * ready pair of values through the intervals table. Photos are clip length × frame rate, and
 * memory is photos × image size. Screens store their inputs when they close, so tests that loop
 * over cases clear the stored keys before each new screen.
 */
#include <gtest/gtest.h>

#include "CalculatorTestSupport.h"
#include "calculators/inputs/FpsInputViewController.h"
#include "calculators/inputs/MBInputViewController.h"
#include "calculators/inputs/TimeInputViewController.h"
#include "calculators/timelapse/TimelapseCalculatorViewController.h"
#include "calculators/timer/TimerViewController.h"

using namespace calctest;
using Key = TimelapseCalculatorView::Key;

namespace {

// Row 0 is the solved time, row 1 the number of photos and row 2 the memory they take.
std::vector<std::string> results(TimelapseCalculatorViewController& c) {
    return {c.resultTextForRow(0), c.resultTextForRow(1), c.resultTextForRow(2)};
}

// The template passes the popover on with its own type. A failed ASSERT leaves only this helper,
// so the calling test goes on and reports its later checks as well.
template <class Popover>
void closeWith(TimelapseCalculatorViewController& c, std::int64_t key, std::shared_ptr<Popover> popover) {
    // Makes sure the screen offers an input for this key before a value is fed in for it. The
    // popover handed over is the caller's, not the one created here.
    ASSERT_TRUE(c.controllerForKey(key));
    c.inputViewControllerWillCloseWithDone(*popover);
}

void chooseFreeVariable(TimelapseCalculatorViewController& c, std::int64_t key) {
    // std::any gives a value back only under its exact type, so the cast to long is part of the
    // call and not decoration.
    c.tableViewDidSelectValue(*c.timelapseView()->resultsTable(), std::any(static_cast<long>(key)));
}

std::vector<long> padTags(TimelapseCalculatorViewController& c) {
    std::vector<long> tags;
    for (const auto& b : c.timelapseView()->inputValuesPad()->buttons()) tags.push_back(b->tag());
    return tags;
}

// Closing a screen stores its inputs: each case of a table starts from none.
void forgetStoredInputs() {
    // An input missing from this list would carry over from one case to the next and shift the
    // solved values.
    for (const char* key : {"timelapse_fps", "timelapse_clipLength", "timelapse_eventDuration", "timelapse_imageSize",
                            "timelapse_freeVariable"})
        skyvelaUserDefaults().removeObjectForKey(key);
}

}  // namespace

TEST(TimelapseCalculator, NothingStoredSolvesTheInterval) {
    Stores stores("timelapse_defaults");
    Shown s(TimelapseCalculatorViewController::create(), stores);
    auto& c = *s.screen;
    // 750 photos are 30 s of clip at 25 frames a second. Spread over an event of 1800 s they are
    // 2.4 s apart, and at 4 MB each they take 3000 MB, which is 2.93 GB at 1024 MB to the GB.
    EXPECT_EQ(results(c), (std::vector<std::string>{c.formatter().formatShutterSpeed(2.4f, false, true), "750", "2.93 GB"}));
    // Four inputs remain on the pad because the interval is being solved and has no button.
    EXPECT_EQ(padTags(c), (std::vector<long>{1, 2, 3, 4}));
    EXPECT_EQ(c.timelapseView()->cameraButton()->valueText(), platform::localizedString("shooting_interval", "Calculators"));
}

// Each row: the free variable, then the popovers closed in order; the solved time, photos and memory.
TEST(TimelapseCalculator, TheFreeTimeFollowsTheOtherTwo) {
    struct Case {
        const char* name;
        std::int64_t free;
        std::vector<std::pair<std::int64_t, double>> inputs;
        double solved;
        std::string photos, memory;
    };
    // With the clip free, 3600 s / 5 s = 720 photos, and 720 / 25 = 28.8 s. A clip of 10.004 s
    // needs 250.1 photos, which is rounded up to 251, so the interval is 1800 / 251 s. The 1,004
    // MB stay in MB because they are under 1024. With the duration free, 250 photos at 4 s take
    // 1000 s.
    const Case cases[] = {
        {"clip free", Key::KeyClipLength, {{Key::KeyShootingInterval, 5}, {Key::KeyEventDuration, 3600}}, 28.8, "720", "2.81 GB"},
        {"10.004 s clip", Key::KeyShootingInterval, {{Key::KeyClipLength, 10.004}}, 1800.0 / 251, "251", "1,004.00 MB"},
        {"duration free", Key::KeyEventDuration, {{Key::KeyShootingInterval, 4}, {Key::KeyClipLength, 10}}, 1000, "250", "1,000.00 MB"},
        {"zero ignored", Key::KeyShootingInterval, {{Key::KeyClipLength, 0}, {Key::KeyEventDuration, 0}}, 2.4, "750", "2.93 GB"},
    };
    for (const auto& k : cases) {
        // Has to come before the screen is created, since that is when the stored inputs are read.
        forgetStoredInputs();
        Stores stores("timelapse_cases");
        Shown s(TimelapseCalculatorViewController::create(), stores);
        auto& c = *s.screen;
        chooseFreeVariable(c, k.free);
        for (const auto& [key, seconds] : k.inputs)
            closeWith(c, key, TimeInputViewController::create("", static_cast<float>(seconds), key == Key::KeyEventDuration ? 1 : 0));
        const Timelapse& m = c.timelapseModel();
        // The solved time is read from the model, because it is the one value without a button on
        // the pad.
        const double solved = k.free == Key::KeyClipLength ? m.clipLength()
                              : k.free == Key::KeyEventDuration ? m.eventDuration()
                                                                : m.shootingInterval();
        EXPECT_NEAR(solved, k.solved, 1e-4) << k.name;
        EXPECT_EQ(results(c)[1], k.photos) << k.name;
        EXPECT_EQ(results(c)[2], k.memory) << k.name;
        EXPECT_EQ(padTags(c).size(), 4u);
        EXPECT_EQ(c.timelapseView()->inputValuesPad()->buttonWithTag(k.free), nullptr) << k.name;
    }
}

TEST(TimelapseCalculator, AFrameRateBelowOneAndSizesOfZeroAreIgnored) {
    Stores stores("timelapse_fps");
    Shown s(TimelapseCalculatorViewController::create(), stores);
    auto& c = *s.screen;
    // Cut to a whole number, 0.5 would become a rate of 0 and leave a clip without photos, so the
    // old 25 has to stay.
    auto fps = FpsInputViewController::create("", 0.5f);
    closeWith(c, Key::KeyFps, fps);
    EXPECT_EQ(c.timelapseModel().fps(), 25);
    EXPECT_EQ(results(c)[1], "750");
    closeWith(c, Key::KeyFps, FpsInputViewController::create("", 30.7f));
    EXPECT_EQ(c.timelapseModel().fps(), 30) << "a whole frame rate";
    // The clip stays at 30 s, so 30 whole frames a second give 900 photos.
    EXPECT_EQ(results(c)[1], "900");
    closeWith(c, Key::KeyImageSize, MBInputViewController::create("", 0));
    EXPECT_DOUBLE_EQ(c.timelapseModel().imageSize(), 4);
    closeWith(c, Key::KeyImageSize, MBInputViewController::create("", 25));
    // 900 photos × 25 MB = 22500 MB, divided by 1024 is 21.97 GB.
    EXPECT_EQ(results(c)[2], "21.97 GB");
    c.saveUserDefaults();
    auto again = TimelapseCalculatorViewController::create();
    EXPECT_EQ(again->timelapseModel().fps(), 30);
    EXPECT_DOUBLE_EQ(again->timelapseModel().imageSize(), 25);
    // Writes the bad rate straight into storage, past the check on typed values, so loading has to
    // refuse it separately.
    skyvelaUserDefaults().setFloat(0.5f, "timelapse_fps");
    EXPECT_EQ(TimelapseCalculatorViewController::create()->timelapseModel().fps(), 25) << "a stored rate below one";
}

TEST(TimelapseCalculator, AnIntervalsRowSetsIntervalAndDurationAndSolvesTheClip) {
    Stores stores("timelapse_row");
    Shown s(TimelapseCalculatorViewController::create(), stores);
    auto& c = *s.screen;
    // The interval is in seconds and the duration in hours: 7200 s / 5 s = 1440 photos, and at 25
    // frames a second that is a clip of 57.6 s. The clip is solved for this one step although the
    // interval remains the free variable.
    c.timelapseIntervalsTableDidSelectInterval(5, 2.0f);
    EXPECT_EQ(c.freeVariableIndex(), Key::KeyShootingInterval) << "the free variable stays";
    EXPECT_DOUBLE_EQ(c.timelapseModel().eventDuration(), 7200);
    EXPECT_NEAR(c.timelapseModel().clipLength(), 57.6, 1e-5);
    EXPECT_EQ(c.timelapseView()->inputValuesPad()->buttonWithTag(Key::KeyClipLength)->valueLabel()->text(),
              c.formatter().formatShutterSpeed(57.6f, false, true));

    auto* bar = c.timelapseView()->tabBar();
    c.tabBarDidSelectItem(*bar, *bar->items()[TimelapseCalculatorView::TabTimer]);
    s.window.settle();
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(presentedTop(s.window));
    ASSERT_TRUE(nav);
    auto timer = std::dynamic_pointer_cast<TimerViewController>(nav->viewControllers().front());
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->timerMode(), TimerMode::timelapse);
    EXPECT_EQ(timer->seconds(), 7200);
}
