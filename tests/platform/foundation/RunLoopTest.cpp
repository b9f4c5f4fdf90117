#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using platform::RunLoop;
using platform::Timer;

TEST(RunLoop, PostedTasksRunInOrderIncludingThosePostedWhileRunning) {
    RunLoop loop;
    std::string trace;
    loop.post([&] {
        trace += "a";
        loop.post([&] { trace += "c"; });
    });
    loop.post([&] { trace += "b"; });
    EXPECT_EQ(loop.runUntilIdle(), 3u);
    EXPECT_EQ(trace, "abc");
    EXPECT_EQ(loop.now(), 0.0);  // the virtual clock never moves by itself
}

TEST(RunLoop, VirtualClockFiresDelayedWorkInTimeOrderWithoutSleeping) {
    RunLoop loop;
    std::vector<std::pair<std::string, double>> fired;
    loop.performAfterDelay(nullptr, 2.0, [&] { fired.emplace_back("two", loop.now()); });
    loop.performAfterDelay(nullptr, 0.5, [&] {
        fired.emplace_back("half", loop.now());
        // Scheduled from inside a firing: due at 1.5, still inside this runFor.
        loop.performAfterDelay(nullptr, 1.0, [&] { fired.emplace_back("nested", loop.now()); });
    });
    loop.performAfterDelay(nullptr, 3600.0, [&] { fired.emplace_back("hour", loop.now()); });

    loop.runFor(0.4);
    EXPECT_TRUE(fired.empty());
    loop.runFor(1.6);  // up to t = 2.0 inclusive
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0], std::make_pair(std::string("half"), 0.5));
    EXPECT_EQ(fired[1], std::make_pair(std::string("nested"), 1.5));
    EXPECT_EQ(fired[2], std::make_pair(std::string("two"), 2.0));
    EXPECT_DOUBLE_EQ(loop.now(), 2.0);
    EXPECT_EQ(loop.scheduledCount(), 1u);
}

TEST(RunLoop, DebounceByOwnerKeepsOnlyTheLastRequest) {
    RunLoop loop;
    int owner = 0, other = 0;
    std::vector<int> saved;
    int otherRuns = 0;
    loop.performAfterDelay(&other, 0.5, [&] { ++otherRuns; });
    // Five changes 0.125 s apart, each restarting a 0.25 s debounce: only the last one saves.
    for (int i = 0; i < 5; ++i) {
        loop.cancelPerforms(&owner);
        loop.performAfterDelay(&owner, 0.25, [&saved, i] { saved.push_back(i); });
        loop.runFor(0.125);
    }
    EXPECT_TRUE(saved.empty());
    loop.runFor(0.125);
    EXPECT_EQ(saved, std::vector<int>{4});
    loop.runFor(1.0);
    EXPECT_EQ(otherRuns, 1);  // another owner's perform was left alone

    auto id = loop.performAfterDelay(&owner, 1.0, [&] { saved.push_back(99); });
    EXPECT_TRUE(loop.cancelPerform(id));
    EXPECT_FALSE(loop.cancelPerform(id));
    loop.runFor(2.0);
    EXPECT_EQ(saved.size(), 1u);
}

TEST(RunLoop, TimersOneShotRepeatingAndInvalidation) {
    RunLoop loop;
    std::vector<double> ticks;
    int shots = 0;
    auto oneShot = loop.scheduleTimer(1.0, false, [&](Timer&) { ++shots; });
    auto repeating = loop.scheduleTimer(0.25, true, [&](Timer& t) {
        ticks.push_back(loop.now());
        if (ticks.size() == 6) t.invalidate();  // from its own callback
    });
    EXPECT_TRUE(oneShot->isValid());
    loop.runFor(1.0);
    EXPECT_EQ(shots, 1);
    EXPECT_FALSE(oneShot->isValid());
    EXPECT_EQ(ticks, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
    loop.runFor(10.0);
    EXPECT_EQ(ticks.size(), 6u);
    EXPECT_FALSE(repeating->isValid());
    EXPECT_EQ(loop.scheduledCount(), 0u);

    // Invalidated before it is due: never fires; invalidating twice is harmless.
    auto cancelled = loop.scheduleTimer(1.0, false, [&](Timer&) { ++shots; });
    cancelled->invalidate();
    cancelled->invalidate();
    loop.runFor(5.0);
    EXPECT_EQ(shots, 1);

    // fire() runs it at once; a one-shot is spent by it.
    auto manual = loop.scheduleTimer(100.0, false, [&](Timer&) { ++shots; });
    manual->fire();
    EXPECT_EQ(shots, 2);
    EXPECT_FALSE(manual->isValid());
    loop.runFor(200.0);
    EXPECT_EQ(shots, 2);
}

TEST(RunLoop, TasksPostedFromOtherThreadsAreRunOnTheLoopThread) {
    RunLoop loop;
    std::atomic<int> done{0};
    std::vector<std::thread::id> ranOn;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 50; ++k) loop.post([&] { ranOn.push_back(std::this_thread::get_id()); ++done; });
        });
    EXPECT_TRUE(loop.runUntil([&] { return done == 200; }));
    for (auto& t : threads) t.join();
    loop.runUntilIdle();
    ASSERT_EQ(ranOn.size(), 200u);
    for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_TRUE(loop.isCurrentThread());
}

TEST(RunLoop, RealTimeModeRunsUntilStopped) {
    RunLoop loop;
    loop.setRealTime(true);
    EXPECT_TRUE(loop.isRealTime());
    int fired = 0;
    // A short real-time timer; its firing asks another thread to stop the loop.
    std::thread stopper;
    double start = loop.now();
    loop.scheduleTimer(0.01, false, [&](Timer&) {
        ++fired;
        stopper = std::thread([&] { loop.stop(); });
    });
    loop.run();
    stopper.join();
    EXPECT_EQ(fired, 1);
    EXPECT_GE(loop.now() - start, 0.01);
    double before = loop.now();
    loop.setRealTime(false);
    EXPECT_GE(loop.now(), before);  // switching clocks never goes back in time
}

TEST(RunLoop, MainLoopBelongsToTheMainThread) {
    EXPECT_EQ(&RunLoop::main(), &RunLoop::main());
    EXPECT_TRUE(RunLoop::isMainThread());
    bool onWorker = true;
    std::thread([&] { onWorker = RunLoop::isMainThread(); }).join();
    EXPECT_FALSE(onWorker);
}

// A block may hold the last reference to an object whose destructor cancels its own performs (a
// view handed back from a worker): the loop must release blocks outside its lock, whether they
// ran or were cancelled.
TEST(RunLoop, BlocksAreReleasedOutsideTheLoopsLock) {
    RunLoop loop;
    struct CancelsOnDestruction {
        RunLoop& loop;
        int* destroyed;
        ~CancelsOnDestruction() {
            loop.cancelPerforms(this);
            ++*destroyed;
        }
    };
    int destroyed = 0;
    {
        std::shared_ptr<CancelsOnDestruction> owner(new CancelsOnDestruction{loop, &destroyed});
        loop.post([owner] {});
        loop.performAfterDelay(nullptr, 1.0, [owner] {});
        const auto id = loop.performAfterDelay(nullptr, 2.0, [owner] {});
        loop.performAfterDelay(&loop, 3.0, [owner] {});
        loop.cancelPerform(id);
        loop.cancelPerforms(&loop);
    }
    loop.runUntilIdle();
    loop.runFor(5);
    EXPECT_EQ(destroyed, 1);
}
