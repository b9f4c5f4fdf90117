/*
 * Checks the countdown timer from start to end: rounding, ticking, pausing, closing and reopening,
 * and how the end is announced. A running countdown is kept in the user defaults as an end time
 * and a running flag, which is why a new screen can take it up and why leftovers of one case reach
 * the next. The fixture replaces the clock, the notification centre and the sound output, and ties
 * the time of day to the run loop, so running the loop moves both. Starting may pause for a
 * permission answer, so tests let the loop go idle before they look at the result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "calculators/timer/TimerCountdown.h"
#include "calculators/timer/TimerViewController.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Bundle.h"
#include "platform/services/SoundPlayer.h"
#include "platform/services/SystemServices.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "ui/AlertQueue.h"

using namespace skyvela;

namespace {

// A notification centre whose permission the test sets and which records what goes to the desktop.
struct FakeCenter : platform::UserNotificationCenter {
    // Tests turn this off before starting a timer to take the path where the screen itself has to
    // announce the end.
    bool authorized = true;
    std::vector<std::string> desktop;
    bool isAuthorized() const override { return authorized; }
    bool postToDesktop(const platform::NotificationRequest& r) override {
        desktop.push_back(r.content.body);
        return true;
    }
};

// Stands in for the application's delegate and records the notifications that fall due while the
// application is in front.
struct Presented : platform::UserNotificationCenterDelegate {
    std::vector<std::string> bodies;
    void userNotificationCenterWillPresentNotification(platform::UserNotificationCenter&, const platform::UserNotification& n,
                                                       std::function<void(unsigned)> completion) override {
        bodies.push_back(n.content.body);
        // Asks for no presentation, so the recorded text is the only trace of the notification.
        completion(platform::PresentationOptionNone);
    }
};

// Records the loop argument of each sound and plays nothing: 0 stands for a single run and -1 for
// a sound that repeats until it is stopped.
struct Sounds : platform::SystemServices {
    std::vector<int> loops;
    bool playSound(const std::string& path, int n) override {
        loops.push_back(n);
        return !path.empty();
    }
};

// The hooks set here are static and outlive the fixture, so each one set in SetUp is taken back in
// TearDown.
struct Timer : ::testing::Test {
    static constexpr double kBase = 1.8e9;
    void SetUp() override {
        // The clock is a fixed base plus the run loop's time, so a stored end time and the ticks
        // that count towards it advance together.
        auto clock = [] { return kBase + platform::RunLoop::main().now(); };
        TimerViewController::setClock(clock);
        // Screen and notification centre have to share one clock. Otherwise a notification could
        // fall due at another moment than the countdown's end.
        platform::UserNotificationCenter::setClock(clock);
        // The query holds a pointer to this fixture, so it has to be removed before the fixture is
        // destroyed.
        platform::UserNotificationCenter::setInFrontQuery([this] { return inFront; });
        center = std::make_shared<FakeCenter>();
        center->setDelegate(presented);
        platform::UserNotificationCenter::setCurrent(center);
        sounds = std::make_shared<Sounds>();
        platform::SystemServices::setShared(sounds);
        // Other tests here store false under this key, which would keep the permission alert from
        // appearing in the tests that expect it.
        skyvelaUserDefaults().setBool(true, TimerViewController::kShowNotificationWarningKey);
    }
    void TearDown() override {
        // The shared countdown, the alert queue and the sound live longer than a test, so they are
        // stopped before the window and the fakes they may still call are taken away.
        TimerCountdown::sharedInstance().stopWatching();
        AlertQueue::sharedInstance().reset();
        TimerCountdown::stopSound();
        window.reset();
        // Lets callbacks that are already queued run while the fakes are still installed.
        platform::RunLoop::main().runUntilIdle();
        platform::UserNotificationCenter::setCurrent(nullptr);
        platform::UserNotificationCenter::setClock({});
        platform::UserNotificationCenter::setInFrontQuery({});
        platform::SystemServices::setShared(nullptr);
        TimerViewController::setClock({});
    }
    // The set-up function runs before the screen is placed in a window, as a caller would hand
    // over a time before showing it. A running countdown found in storage takes precedence over
    // that time. The previous navigation controller and window are replaced, so a test that shows
    // two screens keeps only the second in place.
    std::shared_ptr<TimerViewController> show(std::function<void(TimerViewController&)> setUp) {
        auto t = TimerViewController::create();
        if (setUp) setUp(*t);
        nav = platform::NavigationController::create(t);
        window = std::make_unique<platform::TestWindow>();
        window->show(nav);
        window->settle();
        return t;
    }
    // Starting goes on in queued callbacks, so the running state is settled only once the loop is
    // idle. The same call pauses a timer that is already running.
    void startAndSettle(TimerViewController& t) {
        t.doStartTimer();
        platform::RunLoop::main().runUntilIdle();
    }
    void run(double seconds) { platform::RunLoop::main().runFor(seconds); }
    // An alert may be presented by the navigation controller or by the screen on top of it, so
    // both are asked. The result is null if nothing is presented or if it is not an alert.
    std::shared_ptr<platform::AlertController> alert() {
        auto shown = nav->presentedViewController();
        if (!shown) shown = nav->topViewController()->presentedViewController();
        return std::dynamic_pointer_cast<platform::AlertController>(shown);
    }

    // Read at the moment a notification falls due, so a test can change it after the timer has
    // started.
    bool inFront = true;
    std::shared_ptr<FakeCenter> center;
    std::shared_ptr<Presented> presented = std::make_shared<Presented>();
    std::shared_ptr<Sounds> sounds;
    std::unique_ptr<platform::TestWindow> window;
    std::shared_ptr<platform::NavigationController> nav;
};

TEST_F(Timer, TimesAreRoundedToWholeSecondsAndKeptInRange) {
    // Halves round up, so 2.5 becomes 3. Negative and non-finite values become 0, while a finite
    // value that is too large, such as 1e30, is held at the maximum.
    struct Case {
        double in;
        std::int64_t out;
    } cases[] = {{2.5, 3}, {0.4, 0}, {-5, 0}, {NAN, 0}, {INFINITY, 0}, {1e30, TimerViewController::kMaximumSeconds}};
    for (const auto& c : cases) EXPECT_EQ(TimerViewController::wholeSeconds(c.in), c.out) << c.in;
    auto t = show([](TimerViewController& t) { t.setTimeWithExposureTime(0.4f); });
    EXPECT_EQ(t->seconds(), 0);
    // 0.4 s rounds to 0, and a countdown of nothing cannot be started.
    EXPECT_FALSE(t->startButton()->isEnabled());
    // An event duration is cut and not rounded: 3599.9 s gives 3599, where wholeSeconds would give
    // 3600.
    Timelapse lapse(25, 10, 3599.9, 20);
    auto u = TimerViewController::create();
    u->setTimeWithTimelapseModel(lapse);
    EXPECT_EQ(u->seconds(), 3599);
    EXPECT_EQ(u->timerMode(), TimerMode::timelapse);
}

TEST_F(Timer, TheCountdownTextWidensFromAnHourOn) {
    // One second decides the format: 3599 fits minutes and seconds, while 3600 needs the hours and
    // a wider label.
    EXPECT_EQ(TimerViewController::countdownText(3599), "59:59");
    EXPECT_EQ(TimerViewController::countdownText(3600), "01:00:00");
    auto t = show([](TimerViewController& t) { t.setTimeWithExposureTime(3600); });
    EXPECT_EQ(t->timeLabelWidth(), 299);
    auto u = show([](TimerViewController& t) { t.setTimeWithExposureTime(3599); });
    EXPECT_EQ(u->timeLabelWidth(), 200);
}

TEST_F(Timer, CountsDownEndsAtZeroAndTheNotificationIsDeliveredInFront) {
    auto t = show([](TimerViewController& t) { t.setTimeWithExposureTime(3); });
    startAndSettle(*t);
    ASSERT_TRUE(t->isTimerRunning());
    ASSERT_EQ(center->pendingNotificationRequests().size(), 1u);
    // The request is due after the full countdown, so it is delivered at the same moment the
    // screen reaches 0.
    EXPECT_EQ(center->pendingNotificationRequests().front().timeInterval, 3);
    run(2);
    EXPECT_EQ(t->secondsLeft(), 1);
    run(1);
    EXPECT_FALSE(t->isTimerRunning());  // ended at 0, not a second later
    EXPECT_EQ(t->secondsLeft(), 3);      // back to the wheel's time
    // In front, the delegate gets the notification and nothing goes to the desktop. The next test
    // shows the opposite.
    EXPECT_EQ(presented->bodies.size(), 1u);
    EXPECT_TRUE(center->desktop.empty());
    EXPECT_FALSE(alert());  // the application delegate shows it
}

TEST_F(Timer, BehindOtherWindowsTheEndGoesToTheDesktopWithTheSoundOnce) {
    auto t = show([](TimerViewController& t) { t.setTimeWithExposureTime(2); });
    startAndSettle(*t);
    // Changed after the start, since what counts is where the application stands when the time is
    // up.
    inFront = false;
    run(3);
    EXPECT_EQ(center->desktop.size(), 1u);
    EXPECT_TRUE(presented->bodies.empty());
    ASSERT_EQ(sounds->loops.size(), 1u);
    EXPECT_EQ(sounds->loops.front(), 0);
}

TEST_F(Timer, WithoutPermissionTheScreenShowsTheEndWithALoopingSound) {
    center->authorized = false;
    auto t = show([](TimerViewController& t) { t.setTimeWithExposureTime(2); });
    startAndSettle(*t);
    // Without permission the start is held back until the user answers this alert, so the timer is
    // not yet running.
    ASSERT_TRUE(alert());  // the notifications alert
    EXPECT_FALSE(t->isTimerRunning());
    alert()->actions()[0]->performHandler();  // not now
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(t->isTimerRunning());
    EXPECT_TRUE(center->pendingNotificationRequests().empty());
    // Running the handler does not close the alert. It has to be dismissed, or the search for the
    // final alert would find this one.
    alert()->dismissViewController(false);
    window->settle();
    run(2);
    platform::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message().value_or(""), "The countdown is over.");
    ASSERT_EQ(sounds->loops.size(), 1u);
    // Nothing else calls the user back here, so the sound repeats, unlike the single run that
    // accompanies a desktop notification.
    EXPECT_EQ(sounds->loops.front(), -1);
}

TEST_F(Timer, DontShowAgainSuppressesTheNotificationsAlert) {
    center->authorized = false;
    auto t = show([](TimerViewController& t) { t.setTimeWithExposureTime(20); });
    startAndSettle(*t);
    ASSERT_TRUE(alert());
    alert()->actions()[1]->performHandler();
    platform::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(skyvelaUserDefaults().boolForKey(TimerViewController::kShowNotificationWarningKey));
    // Start acts as pause on a running timer, so the countdown is cancelled before it is started
    // afresh.
    t->cancelTimer();
    alert()->dismissViewController(false);
    window->settle();
    startAndSettle(*t);
    EXPECT_FALSE(alert());
    EXPECT_TRUE(t->isTimerRunning());
}

TEST_F(Timer, TimeAwayCountsAndAReopenedScreenOrARelaunchContinues) {
    auto t = show([](TimerViewController& t) { t.setTimeWithExposureTime(100); });
    startAndSettle(*t);
    // The extra quarter second keeps the check away from a tick. At exactly 5 s, rounding could
    // decide whether four or five ticks have passed.
    run(5.25);  // five ticks, whatever fraction of a second the clock stands at
    EXPECT_EQ(t->secondsLeft(), 95);
    t->appMovedToBackground();
    run(30);  // the clock moves on
    t->appMovedToForeground();
    // The rest is worked out from the end time and not from counted ticks: 35.25 s have passed,
    // 64.75 s are left, and that rounds to 65.
    EXPECT_EQ(t->secondsLeft(), 65);
    // The screen closes: its tick stops; a new screen resumes from the stored end.
    nav->dismissViewController(false);
    t->viewWillDisappear(false);
    EXPECT_FALSE(t->isTicking());
    run(10);
    auto again = show([](TimerViewController& t) { t.setTimeWithExposureTime(7); });
    EXPECT_TRUE(again->isTimerRunning());
    EXPECT_TRUE(again->isTicking());
    // 45.25 s have passed in all, so 54.75 s are left, shown as 55. The 7 s given to the new
    // screen have no effect on the running countdown.
    EXPECT_EQ(again->secondsLeft(), 55);
}

TEST_F(Timer, AnEndPassedWhileAwayResetsSilently) {
    auto t = show([](TimerViewController& t) { t.setTimeWithExposureTime(10); });
    startAndSettle(*t);
    t->viewWillDisappear(false);
    // Runs far past the end at 10 s. Permission is granted in this test, so the end is the
    // notification's to announce, and the reopened screen adds neither alert nor sound.
    run(60);
    auto again = show(nullptr);
    EXPECT_FALSE(again->isTimerRunning());
    EXPECT_FALSE(alert());
    EXPECT_TRUE(sounds->loops.empty());
}

// A stored end that is no time, or further off than the longest countdown, was not written by a
// countdown: the screen starts idle.
TEST_F(Timer, AStoredEndOutOfReachResetsToIdle) {
    const double now = kBase + platform::RunLoop::main().now();
    const double longest = static_cast<double>(TimerViewController::kMaximumSeconds);
    // The longest countdown is 99 × 3600 + 59 × 60 + 59 = 359999 s. The two cases around it stand
    // 2 s off, so the little time that passes while the screen is shown cannot carry them across
    // the limit.
    const struct {
        const char* what;
        double end;
        bool running;
    } cases[] = {
        {"1e300", 1e300, false},
        {"NaN", std::nan(""), false},
        {"infinity", INFINITY, false},
        {"minus infinity", -INFINITY, false},
        {"31,700 years ahead", now + 1e12, false},
        {"just over 99:59:59", now + longest + 2, false},
        {"within 99:59:59", now + longest - 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // End time and running flag are written together, the state a running countdown leaves
        // behind. The flag is what makes the screen look at the end time.
        skyvelaUserDefaults().setDouble(c.end, TimerViewController::kTimeoutKey);
        skyvelaUserDefaults().setBool(true, TimerViewController::kIsRunningKey);
        auto t = show(nullptr);
        EXPECT_EQ(t->isTimerRunning(), c.running);
        // The range has to hold for the refused ends as well, because turning NaN or infinity into
        // an integer would have no defined result.
        EXPECT_GE(t->secondsLeft(), 0);
        EXPECT_LE(t->secondsLeft(), TimerViewController::kMaximumSeconds);
        // Clears the stored countdown, which the next case would otherwise find beside its own
        // values.
        t->cancelTimer();
        window.reset();
        platform::RunLoop::main().runUntilIdle();
    }
}

TEST_F(Timer, PauseRemovesTheNotificationAndResumeAddsOneForWhatIsLeft) {
    auto t = show([](TimerViewController& t) { t.setTimeWithExposureTime(60); });
    startAndSettle(*t);
    run(10);
    // The same call that starts also pauses. The pending notification has to go with it, or it
    // would announce an end the paused timer has not reached.
    t->doStartTimer();  // pause
    EXPECT_TRUE(center->pendingNotificationRequests().empty());
    EXPECT_FALSE(skyvelaUserDefaults().boolForKey(TimerViewController::kIsRunningKey));
    run(5);
    // The 5 s spent paused do not count: 60 − 10 = 50 remain.
    EXPECT_EQ(t->secondsLeft(), 50);
    startAndSettle(*t);  // resume
    ASSERT_EQ(center->pendingNotificationRequests().size(), 1u);
    // A new request is made for the remaining 50 s, not for the original 60 s.
    EXPECT_EQ(center->pendingNotificationRequests().front().timeInterval, 50);
    EXPECT_TRUE(skyvelaUserDefaults().boolForKey(TimerViewController::kIsRunningKey));
}

TEST_F(Timer, TimelapseProgress) {
    // A 4 s clip at 25 frames a second needs 100 photos, and with the interval of 1 s they fill
    // the event of 100 s exactly.
    Timelapse lapse(25, 4, 100, 20);
    lapse.setShootingInterval(1);
    auto t = show([&](TimerViewController& t) { t.setTimeWithTimelapseModel(lapse); });
    ASSERT_TRUE(t->resultsTableView());
    startAndSettle(*t);
    run(50.5);  // fifty ticks, whatever fraction of a second the clock stands at
    // One photo a second gives 50 photos after fifty ticks, 50 / 25 = 2 s of finished clip and 50
    // of 100 as the percentage.
    EXPECT_EQ(t->photosTaken(), 50);
    EXPECT_FLOAT_EQ(t->currentClipLength(), 2);
    EXPECT_EQ(t->percentage(), 50);
    EXPECT_EQ(t->resultValueForRow(1), "50/100 (50%)");
}

TEST(Sound, TheShippedChimeDecodes) {
    auto path = platform::Bundle::mainBundle().pathForResource(TimerViewController::kSoundName);
    ASSERT_TRUE(path);
    std::vector<float> samples;
    int rate = 0;
    ASSERT_TRUE(platform::SoundPlayer::decode(*path, samples, rate));
    EXPECT_EQ(rate, 44100);
    // The length in seconds is the number of samples over the rate, which holds for one sample per
    // moment, that is a single channel.
    EXPECT_NEAR(samples.size() / static_cast<double>(rate), 2.0, 0.1);
    float peak = 0;
    for (float v : samples) peak = std::max(peak, std::fabs(v));
    // The lower bound catches a silent decode and the upper one a clipped signal.
    EXPECT_GT(peak, 0.2f);
    EXPECT_LT(peak, 1.0f);
    EXPECT_FALSE(platform::SoundPlayer::decode("/nonexistent.mp3", samples, rate));
}

TEST(NotificationCenter, RefusesAZeroIntervalAndDropsWhatFellDueWhileClosed) {
    auto center = std::make_shared<platform::UserNotificationCenter>();
    std::optional<platform::Error> error;
    platform::NotificationRequest r;
    r.identifier = "Timer";
    // A request due at once is refused through the completion, which arrives by way of the run
    // loop. This is why a countdown with nothing left needs another way to announce its end.
    r.timeInterval = 0;
    center->addNotificationRequest(r, [&](std::optional<platform::Error> e) { error = e; });
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(error);
    EXPECT_TRUE(center->pendingNotificationRequests().empty());

    const auto path = (std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "pending.plist").string();
    // A file left by an earlier run would add its requests to those counted below.
    std::filesystem::remove(path);
    double t = 1000;
    // The clock refers to a local variable, so it has to be removed before the test returns.
    platform::UserNotificationCenter::setClock([&] { return t; });
    center->setStorePath(path);
    r.timeInterval = 30;
    center->addNotificationRequest(r);
    r.identifier = "Later";
    r.timeInterval = 300;
    center->addNotificationRequest(r);
    center = std::make_shared<platform::UserNotificationCenter>();  // the application closes
    // The clock goes from 1000 to 1060. The request due at 1030 fell due in between and is dropped
    // on loading, while the one due at 1300 stays.
    t += 60;
    center->setStorePath(path);
    ASSERT_EQ(center->pendingNotificationRequests().size(), 1u);
    EXPECT_EQ(center->pendingNotificationRequests().front().identifier, "Later");
    center->removeAllPendingNotificationRequests();
    platform::UserNotificationCenter::setClock({});
}

}  // namespace

TEST_F(Timer, ARestoredCountdownCanBePausedWhetherOrNotTheScreenWasGivenATime) {
    // With 0 the reopened screen is given no time at all, the case in which a start button that
    // depends on the chosen time would stay disabled.
    for (const std::int64_t given : {0, 7}) {
        SCOPED_TRACE(given);
        auto t = show([](TimerViewController& t) { t.setTimeWithExposureTime(100); });
        startAndSettle(*t);
        // Closes the screen without cancelling, so the end time and the running flag stay stored
        // for the next one to pick up.
        t->viewWillDisappear(false);
        nav.reset();
        run(10);
        auto again = show([given](TimerViewController& t) {
            if (given) t.setTimeWithExposureTime(static_cast<float>(given));
        });
        ASSERT_TRUE(again->isTimerRunning());
        ASSERT_TRUE(again->startButton());
        EXPECT_EQ(again->startButton()->title(), platform::localizedString("timer_pause", "Calculators"));
        EXPECT_TRUE(again->startButton()->isEnabled());
        // Taps the real button and does not call the method, so a disabled or covered button would
        // fail here.
        window->tap(*again->startButton());
        EXPECT_FALSE(again->isTimerRunning()) << "the tap pauses";
        again->viewWillDisappear(false);
        // Leaves no running countdown behind, so the second pass starts its own.
        skyvelaUserDefaults().setBool(false, TimerViewController::kIsRunningKey);
    }
}

TEST_F(Timer, TheEndNotificationHasATitle) {
    auto t = show([](TimerViewController& t) { t.setTimeWithExposureTime(30); });
    startAndSettle(*t);
    ASSERT_EQ(center->pendingNotificationRequests().size(), 1u);
    EXPECT_EQ(center->pendingNotificationRequests().front().content.title, platform::localizedString("menu_qubos_timer", "Common"));
}

// Closed, the countdown goes on while the application runs and ends where the user is: over the
// screen shown then, with the done alert and the looping sound (without permission) or with the
// notification (with it); either way the stored state says it is over.
TEST_F(Timer, AClosedScreensCountdownEndsWhereverTheUserIs) {
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "notifications allowed" : "no notifications");
        center->authorized = allowed;
        // Keeps the permission alert away in the pass without permission, so the countdown starts
        // at once in both.
        skyvelaUserDefaults().setBool(false, TimerViewController::kShowNotificationWarningKey);  // "don't show again"
        sounds->loops.clear();
        presented->bodies.clear();
        auto t = show([](TimerViewController& t) { t.setTimeWithExposureTime(5); });
        startAndSettle(*t);
        ASSERT_TRUE(t->isTimerRunning());
        // The user goes elsewhere: the timer screen is gone, another one is shown.
        nav->dismissViewController(false);
        // Leaving the screen ends its own tick. From here on the shared countdown has to watch for
        // the end.
        t->viewWillDisappear(false);
        t.reset();
        auto elsewhere = platform::ViewController::create();
        window->show(elsewhere);
        // 3 of the 5 seconds have gone, so nothing may be announced yet. The next 3 carry it past
        // the end.
        run(3);
        EXPECT_TRUE(skyvelaUserDefaults().boolForKey(TimerViewController::kIsRunningKey)) << "still counting";
        EXPECT_FALSE(elsewhere->presentedViewController());
        run(3);
        platform::RunLoop::main().runUntilIdle();
        EXPECT_FALSE(skyvelaUserDefaults().boolForKey(TimerViewController::kIsRunningKey)) << "over";
        auto done = std::dynamic_pointer_cast<platform::AlertController>(elsewhere->presentedViewController());
        if (allowed) {
            EXPECT_EQ(presented->bodies.size(), 1u) << "the notification announces it";
            EXPECT_FALSE(done);
        } else {
            ASSERT_TRUE(done);
            EXPECT_EQ(done->message().value_or(""), "The countdown is over.");
            ASSERT_EQ(sounds->loops.size(), 1u);
            EXPECT_EQ(sounds->loops.front(), -1);
            // Chooses the action as a user would, which also closes the alert before a new screen
            // is shown.
            done->selectAction(done->actions().front());
            window->settle();
        }
        // A timer screen opened afterwards starts idle.
        auto again = show(nullptr);
        EXPECT_FALSE(again->isTimerRunning());
        window.reset();
        platform::RunLoop::main().runUntilIdle();
    }
}

// Paused in its last second and resumed with nothing left: the countdown ends at once, with the
// alert and the sound (no notification is due at 0 s), whatever the permission.
TEST_F(Timer, ResumingWithNothingLeftStillEnds) {
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "notifications allowed" : "no notifications");
        center->authorized = allowed;
        skyvelaUserDefaults().setBool(false, TimerViewController::kShowNotificationWarningKey);
        sounds->loops.clear();
        // A countdown stored with less than half a second to go: shown with 0 s left.
        skyvelaUserDefaults().setDouble(kBase + platform::RunLoop::main().now() + 0.4, TimerViewController::kTimeoutKey);
        skyvelaUserDefaults().setBool(true, TimerViewController::kIsRunningKey);
        auto t = show([](TimerViewController& t) { t.setTimeWithExposureTime(30); });
        ASSERT_TRUE(t->isTimerRunning());
        // The 0.4 s left round to 0, so the timer counts as running with nothing on display. This
        // is the state that the pause below has to keep.
        ASSERT_EQ(t->secondsLeft(), 0);
        t->doStartTimer();  // pause
        ASSERT_FALSE(t->isTimerRunning());
        startAndSettle(*t);  // resume
        window->settle();
        EXPECT_FALSE(t->isTimerRunning());
        EXPECT_EQ(t->startButton()->title(), platform::localizedString("timer_start", "Calculators"));
        ASSERT_TRUE(alert());
        EXPECT_EQ(alert()->message().value_or(""), "The countdown is over.");
        // One sound in both passes: even with permission the screen announces this end itself, and
        // it must not do so twice.
        EXPECT_EQ(sounds->loops.size(), 1u);
        alert()->selectAction(alert()->actions().front());
        window->settle();
        window.reset();
        platform::RunLoop::main().runUntilIdle();
    }
}

// On every device shape, upright and on its side, with a time-lapse's progress under way: the
// wheel, the two buttons and the progress stand within the screen's safe area and clear of each
// other (a phone on its side lays the buttons and the progress beside the wheel).
TEST_F(Timer, TheWheelTheButtonsAndTheProgressKeepWithinTheSafeAreaOnEveryShape) {
    for (const char* name : {"phone", "compact", "plus", "tablet", "largetablet"})
        for (const bool landscape : {false, true}) {
            const platform::DeviceProfile profile = platform::DeviceProfile::named(name).rotated(landscape);
            SCOPED_TRACE(profile.name);
            // Only a time-lapse brings up the progress table, the fourth part that the layout has
            // to find room for.
            Timelapse lapse(25, 4, 100, 20);
            lapse.setShootingInterval(1);
            auto t = TimerViewController::create();
            t->setTimeWithTimelapseModel(lapse);
            nav = platform::NavigationController::create(t);
            window = std::make_unique<platform::TestWindow>(profile);
            window->show(nav);
            window->settle();
            // The progress is laid out with the countdown under way, so the timer is started and
            // the window settled again before frames are read.
            startAndSettle(*t);
            window->settle();
            ASSERT_TRUE(t->resultsTableView());
            const platform::View& root = *t->view();
            const platform::Rect safe = root.safeAreaFrame();
            struct Part {
                const char* what;
                platform::View* view;
            } parts[] = {{"wheel", t->timePickerView()},
                         {"cancel", t->cancelButton()},
                         {"start", t->startButton()},
                         {"progress", t->resultsTableView()}};
            for (const auto& p : parts) {
                const platform::Rect f = p.view->frame();
                EXPECT_TRUE(safe.contains(f)) << p.what << " " << f.x() << "," << f.y() << " " << f.width() << "x" << f.height()
                                              << " in " << safe.x() << "," << safe.y() << " " << safe.width() << "x"
                                              << safe.height();
            }
            // Starting the inner loop at i + 1 compares each pair once, six pairs for four parts.
            for (std::size_t i = 0; i < std::size(parts); ++i)
                for (std::size_t j = i + 1; j < std::size(parts); ++j)
                    EXPECT_TRUE(parts[i].view->frame().intersection(parts[j].view->frame()).isEmpty())
                        << parts[i].what << " over " << parts[j].what << ": " << parts[i].view->frame().y() << "+"
                        << parts[i].view->frame().height() << " and " << parts[j].view->frame().y() << "+"
                        << parts[j].view->frame().height();
            // A progress table squeezed to no height would pass both checks above, since an empty
            // frame overlaps nothing.
            EXPECT_GT(t->resultsTableView()->frame().height(), 0) << "the progress shows";
            // A countdown left running would be resumed by the screen created for the next shape.
            t->cancelTimer();
            platform::RunLoop::main().runUntilIdle();
            window.reset();
        }
}
