#pragma once
// The main run loop: one per process (RunLoop::main()). Tasks posted from any thread run in
// order on the thread that drives the loop; delayed performs and timers fire on the loop's clock.
//
// Two clocks. Under the virtual clock (the default, for tests) time stands still until the test
// moves it: runUntilIdle() runs what is due now, runFor(s) advances the clock by s seconds and
// fires every timer and delayed perform due on the way, in time order, without sleeping. The
// application calls run() (or setRealTime(true)) and the clock follows the machine's monotonic
// clock.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {

class RunLoop;

// A one-shot or repeating timer on a run loop. The loop keeps it alive while it is valid;
// invalidate() stops it for good (from the loop's thread or any other).
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Callback = std::function<void(Timer&)>;

    void invalidate();
    bool isValid() const;
    bool repeats() const { return repeats_; }
    double timeInterval() const { return interval_; }
    // Loop time of the next firing (meaningless once invalid).
    double fireTime() const;
    // Fires now, out of schedule; a one-shot timer is invalidated by it.
    void fire();

private:
    friend class RunLoop;
    Timer(RunLoop& loop, double interval, bool repeats, Callback cb)
        : loop_(loop), interval_(interval), repeats_(repeats), callback_(std::move(cb)) {}

    RunLoop& loop_;
    std::atomic<bool> valid_{true};
    const double interval_;
    const bool repeats_;
    Callback callback_;
};

class RunLoop {
public:
    using Task = std::function<void()>;
    using PerformId = std::uint64_t;

    // The process's main loop, made on first use and never destroyed. It belongs to the process's
    // first thread until another thread runs it.
    static RunLoop& main();
    // True on the thread that drives the main loop.
    static bool isMainThread();

    // A private loop (tests of code that takes a loop); most code uses main().
    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // True on the thread that drives this loop: the thread that made it, or that last ran it.
    bool isCurrentThread() const;

    // --- Clock -------------------------------------------------------------------------------
    // Seconds on the loop's clock (virtual: starts at 0 and moves only through runFor).
    double now() const;
    bool isRealTime() const;
    // Switches between the virtual clock and the machine's clock; pending timers keep their
    // remaining delays.
    void setRealTime(bool realTime);

    // --- Work --------------------------------------------------------------------------------
    // Runs `task` on the loop, after the tasks posted before it. Safe from any thread.
    void post(Task task);
    // Runs `task` after `delay` seconds of loop time. `owner` (may be null) groups performs so that
    // cancelPerforms(owner) drops all that have not run yet — the usual debounce is
    // cancelPerforms(this) followed by performAfterDelay(this, d, ...).
    PerformId performAfterDelay(const void* owner, double delay, Task task);
    void cancelPerforms(const void* owner);
    // Returns false when the perform already ran or was cancelled.
    bool cancelPerform(PerformId id);

    // Schedules a timer whose first firing is `interval` seconds from now. A repeating timer fires
    // every `interval` seconds (at least 1 ms); firings missed while the loop was busy are
    // skipped, as the platform's timers do.
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Timer::Callback callback);

    // --- Driving the loop (from its thread) --------------------------------------------------
    // Runs posted tasks and everything due at the current time until nothing is left to do now.
    // Returns the number of tasks and firings run. Never waits and never moves the clock.
    std::size_t runUntilIdle();
    // Virtual clock: moves the clock forward by `seconds`, running everything due on the way in
    // time order, then runs until idle. Real clock: processes work for `seconds` of real time.
    void runFor(double seconds);
    // Processes work until `done()` is true, waiting (without spinning) for tasks posted by other
    // threads, for at most `realTimeoutSeconds` of real time. The virtual clock does not move.
    // Returns done().
    bool runUntil(const std::function<bool()>& done, double realTimeoutSeconds = 30.0);
    // The application's loop: switches to the real clock and runs until stop().
    void run();
    // Makes run() return once the current task ends. Safe from any thread.
    void stop();

    // For a host that waits on its own event queue: seconds until the loop has work (0 when work
    // is waiting now), none when nothing is scheduled; and a handler called from any thread each
    // time work is posted or scheduled, so that the host can wake up.
    std::optional<double> secondsUntilNextWork() const;
    void setWakeHandler(std::function<void()> handler);

    // Number of timers and delayed performs waiting (tests use it to check for leaks of timers).
    std::size_t scheduledCount() const;

private:
    friend class Timer;
    struct Scheduled {
        Task task;                      // a delayed perform, or
        std::shared_ptr<Timer> timer;   // a timer
        const void* owner = nullptr;
    };
    using Key = std::pair<double, std::uint64_t>;  // (due time, sequence)

    double nowLocked() const;
    void scheduleLocked(std::shared_ptr<Timer> timer, double due);
    void removeTimerLocked(const Timer* timer);
    // Runs one thing if one is ready now: a posted task first, then the earliest due scheduled
    // item. Returns false when nothing was ready.
    bool runOne(std::unique_lock<std::mutex>& lock);
    // Waits for a post, a stop or the next due item, at most until the steady-clock `deadline`.
    void waitLocked(std::unique_lock<std::mutex>& lock, double deadline);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> posted_;
    std::map<Key, Scheduled> scheduled_;
    std::map<const Timer*, Key> timerKeys_;
    std::map<PerformId, Key> performKeys_;
    std::uint64_t sequence_ = 0;
    bool realTime_ = false;
    std::function<void()> wakeHandler_;  // guarded by mutex_
    double virtualNow_ = 0.0;
    double realOrigin_ = 0.0;  // loop time = realOrigin_ + machine clock when real
    bool stopRequested_ = false;
    std::thread::id thread_;
};

}  // namespace platform
