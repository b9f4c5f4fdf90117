#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace platform {
namespace {

// The process's first thread: static initialisation runs on it, before main().
const std::thread::id processMainThread = std::this_thread::get_id();

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Timer

void Timer::invalidate() {
    if (!valid_.exchange(false)) return;
    std::lock_guard<std::mutex> lock(loop_.mutex_);
    loop_.removeTimerLocked(this);
}

bool Timer::isValid() const { return valid_.load(); }

double Timer::fireTime() const {
    std::lock_guard<std::mutex> lock(loop_.mutex_);
    auto it = loop_.timerKeys_.find(this);
    return it == loop_.timerKeys_.end() ? 0.0 : it->second.first;
}

void Timer::fire() {
    if (!isValid()) return;
    auto self = shared_from_this();
    if (!repeats_) invalidate();
    if (callback_) callback_(*this);
}

// ---------------------------------------------------------------------------------------------
// RunLoop

RunLoop& RunLoop::main() {
    static RunLoop* loop = [] {
        auto* l = new RunLoop();  // lives as long as the process
        l->thread_ = processMainThread;
        return l;
    }();
    return *loop;
}

bool RunLoop::isMainThread() { return main().isCurrentThread(); }

RunLoop::RunLoop() : thread_(std::this_thread::get_id()) {}

RunLoop::~RunLoop() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [key, item] : scheduled_)
        if (item.timer) item.timer->valid_ = false;
    scheduled_.clear();
}

bool RunLoop::isCurrentThread() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return thread_ == std::this_thread::get_id();
}

double RunLoop::nowLocked() const { return realTime_ ? realOrigin_ + steadySeconds() : virtualNow_; }

double RunLoop::now() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return nowLocked();
}

bool RunLoop::isRealTime() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return realTime_;
}

void RunLoop::setRealTime(bool realTime) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (realTime == realTime_) return;
    double t = nowLocked();
    realTime_ = realTime;
    if (realTime)
        realOrigin_ = t - steadySeconds();
    else
        virtualNow_ = t;
    wake_.notify_all();
}

void RunLoop::post(Task task) {
    if (!task) return;
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        posted_.push_back(std::move(task));
        wake_.notify_all();
        wake = wakeHandler_;
    }
    if (wake) wake();
}

RunLoop::PerformId RunLoop::performAfterDelay(const void* owner, double delay, Task task) {
    std::function<void()> wake;
    PerformId id = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!(delay > 0)) delay = 0;  // NaN and negative delays run at the next turn
        Key key{nowLocked() + delay, ++sequence_};
        scheduled_.emplace(key, Scheduled{std::move(task), nullptr, owner});
        performKeys_.emplace(key.second, key);
        wake_.notify_all();
        wake = wakeHandler_;
        id = key.second;
    }
    if (wake) wake();
    return id;
}

void RunLoop::cancelPerforms(const void* owner) {
    // Cancelled blocks are destroyed after the lock is released: one may hold the last reference
    // to an object whose destructor cancels its own performs.
    std::vector<Task> cancelled;
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
        if (!it->second.timer && it->second.owner == owner) {
            performKeys_.erase(it->first.second);
            cancelled.push_back(std::move(it->second.task));
            it = scheduled_.erase(it);
        } else {
            ++it;
        }
    }
}

bool RunLoop::cancelPerform(PerformId id) {
    Task cancelled;  // destroyed after the lock is released, as above
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = performKeys_.find(id);
    if (it == performKeys_.end()) return false;
    auto entry = scheduled_.find(it->second);
    if (entry != scheduled_.end()) {
        cancelled = std::move(entry->second.task);
        scheduled_.erase(entry);
    }
    performKeys_.erase(it);
    return true;
}

void RunLoop::scheduleLocked(std::shared_ptr<Timer> timer, double due) {
    Key key{due, ++sequence_};
    timerKeys_[timer.get()] = key;
    scheduled_.emplace(key, Scheduled{nullptr, std::move(timer), nullptr});
    wake_.notify_all();
}

std::optional<double> RunLoop::secondsUntilNextWork() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!posted_.empty()) return 0.0;
    if (scheduled_.empty()) return std::nullopt;
    return std::max(0.0, scheduled_.begin()->first.first - nowLocked());
}

void RunLoop::setWakeHandler(std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    wakeHandler_ = std::move(handler);
}

void RunLoop::removeTimerLocked(const Timer* timer) {
    auto it = timerKeys_.find(timer);
    if (it == timerKeys_.end()) return;
    scheduled_.erase(it->second);
    timerKeys_.erase(it);
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, bool repeats, Timer::Callback callback) {
    if (!(interval >= 0)) interval = 0;
    if (repeats) interval = std::max(interval, 0.001);
    std::shared_ptr<Timer> timer(new Timer(*this, interval, repeats, std::move(callback)));
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        scheduleLocked(timer, nowLocked() + interval);
        wake = wakeHandler_;
    }
    if (wake) wake();
    return timer;
}

std::size_t RunLoop::scheduledCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return scheduled_.size();
}

bool RunLoop::runOne(std::unique_lock<std::mutex>& lock) {
    if (!posted_.empty()) {
        Task task = std::move(posted_.front());
        posted_.pop_front();
        lock.unlock();
        task();
        task = nullptr;  // released outside the lock: it may hold the last reference to an object that cancels its performs
        lock.lock();
        return true;
    }
    if (scheduled_.empty()) return false;
    auto it = scheduled_.begin();
    double t = nowLocked();
    if (it->first.first > t) return false;
    Key key = it->first;
    Scheduled item = std::move(it->second);
    scheduled_.erase(it);
    if (!item.timer) {
        performKeys_.erase(key.second);
        lock.unlock();
        item.task();
        item.task = nullptr;  // released outside the lock, as above
        lock.lock();
        return true;
    }
    timerKeys_.erase(item.timer.get());
    if (item.timer->repeats_) {
        // Next firing on the timer's own grid, skipping firings that were missed.
        double interval = item.timer->interval_;
        double next = key.first + interval;
        if (next <= t) next += std::floor((t - next) / interval + 1.0) * interval;
        scheduleLocked(item.timer, next);
    } else {
        item.timer->valid_ = false;
    }
    lock.unlock();
    if (item.timer->callback_) item.timer->callback_(*item.timer);
    item.timer.reset();  // released outside the lock: its callback may own objects that post
    lock.lock();
    return true;
}

void RunLoop::waitLocked(std::unique_lock<std::mutex>& lock, double deadline) {
    double until = deadline;
    if (realTime_ && !scheduled_.empty()) until = std::min(until, scheduled_.begin()->first.first - realOrigin_);
    double wait = until - steadySeconds();
    if (wait <= 0) return;
    wait = std::min(wait, 3600.0);
    wake_.wait_for(lock, std::chrono::duration<double>(wait));
}

std::size_t RunLoop::runUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    thread_ = std::this_thread::get_id();
    std::size_t n = 0;
    while (runOne(lock)) ++n;
    return n;
}

void RunLoop::runFor(double seconds) {
    if (!(seconds > 0)) seconds = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    thread_ = std::this_thread::get_id();
    if (!realTime_) {
        double end = virtualNow_ + seconds;
        for (;;) {
            while (runOne(lock)) {
            }
            if (realTime_) break;  // a task switched clocks: finish in real time below
            if (scheduled_.empty() || scheduled_.begin()->first.first > end) break;
            virtualNow_ = std::max(virtualNow_, scheduled_.begin()->first.first);
        }
        if (!realTime_) {
            virtualNow_ = std::max(virtualNow_, end);
            while (runOne(lock)) {
            }
            return;
        }
        seconds = 0;
    }
    double deadline = steadySeconds() + seconds;
    for (;;) {
        while (runOne(lock)) {
        }
        if (steadySeconds() >= deadline) break;
        waitLocked(lock, deadline);
    }
}

bool RunLoop::runUntil(const std::function<bool()>& done, double realTimeoutSeconds) {
    double deadline = steadySeconds() + std::max(0.0, realTimeoutSeconds);
    std::unique_lock<std::mutex> lock(mutex_);
    thread_ = std::this_thread::get_id();
    for (;;) {
        lock.unlock();
        bool finished = done();
        lock.lock();
        if (finished) return true;
        if (runOne(lock)) continue;
        if (steadySeconds() >= deadline) break;
        waitLocked(lock, deadline);
    }
    lock.unlock();
    return done();
}

void RunLoop::run() {
    setRealTime(true);
    std::unique_lock<std::mutex> lock(mutex_);
    thread_ = std::this_thread::get_id();
    stopRequested_ = false;
    while (!stopRequested_) {
        if (runOne(lock)) continue;
        if (stopRequested_) break;
        waitLocked(lock, steadySeconds() + 3600.0);
    }
    stopRequested_ = false;
}

void RunLoop::stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopRequested_ = true;
    wake_.notify_all();
}

}  // namespace platform
