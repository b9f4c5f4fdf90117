#include "platform/graphics/ParallelStrips.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sched.h>
#include <vector>

namespace platform {

namespace {

std::atomic<int> stripRowsOverride{0};

// The cores this process may run on (a process held to two cores by its affinity mask gets two,
// however many the machine has): more threads than that only take turns on them.
int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    return static_cast<int>(std::thread::hardware_concurrency());
}
std::atomic<bool> stripDrawing{true};

// A handful of threads waiting for runs. A run publishes its task and strip count under the
// lock with a new generation; every thread (the caller included) takes the next strip index under
// the lock, so a thread that wakes late can never pick up a strip of a later run with the task of
// an earlier one, and the caller returns only once every strip of its run is counted done.
class StripPool {
public:
    StripPool() {
        const int workers = std::clamp(usableCores() - 1, 0, 3);
        for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { workerLoop(); });
    }
    ~StripPool() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }
    int workers() const { return static_cast<int>(threads_.size()); }

    // False (nothing run) while another run holds the pool.
    bool run(int strips, const std::function<void(int)>& task) {
        std::unique_lock runLock(runMutex_, std::try_to_lock);
        if (!runLock.owns_lock()) return false;
        std::unique_lock lock(mutex_);
        task_ = &task;
        count_ = strips;
        next_ = 0;
        done_ = 0;
        ++generation_;
        wake_.notify_all();
        takeStrips(lock, generation_);
        finished_.wait(lock, [&] { return done_ == count_; });
        task_ = nullptr;
        return true;
    }

private:
    void takeStrips(std::unique_lock<std::mutex>& lock, std::uint64_t generation) {
        while (generation_ == generation && next_ < count_) {
            const int index = next_++;
            const auto* task = task_;
            lock.unlock();
            (*task)(index);
            lock.lock();
            if (++done_ == count_) finished_.notify_all();
        }
    }
    void workerLoop() {
        std::unique_lock lock(mutex_);
        std::uint64_t seen = generation_;
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            takeStrips(lock, seen);
        }
    }

    std::mutex runMutex_;
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    const std::function<void(int)>* task_ = nullptr;
    int count_ = 0, next_ = 0, done_ = 0;
    std::uint64_t generation_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

StripPool& pool() {
    static StripPool shared;
    return shared;
}

}  // namespace

int stripWorkerCount() { return pool().workers(); }

void runParts(int parts, const std::function<void(int)>& part) {
    if (parts <= 0) return;
    if (parts == 1 || pool().workers() == 0 || !pool().run(parts, part))
        for (int i = 0; i < parts; ++i) part(i);
}

void setStripRowsOverride(std::optional<int> rows) { stripRowsOverride = rows ? std::max(1, *rows) : 0; }

bool stripDrawingEnabled() { return stripDrawing.load(); }
void setStripDrawingEnabled(bool on) { stripDrawing = on; }

namespace {

// Strips of `height` rows over [0, rows), on the pool or (while it is busy) one after another here.
void runStrips(int rows, int height, const std::function<void(int, int)>& work) {
    const int strips = (rows + height - 1) / height;
    const std::function<void(int)> task = [&](int i) { work(i * height, std::min(rows, (i + 1) * height)); };
    if (strips == 1 || !pool().run(strips, task))
        for (int i = 0; i < strips; ++i) task(i);
}

}  // namespace

void runInStrips(int rows, int minRows, const std::function<void(int, int)>& work) {
    if (rows <= 0) return;
    const int forced = stripRowsOverride.load();
    int height;
    if (forced > 0) {
        height = forced;
    } else {
        // Twice as many strips as threads, so a thread slowed by other work on the machine holds
        // back the run by half a share at most.
        const int threads = pool().workers() + 1;
        if (threads == 1 || rows < 2 * std::max(1, minRows)) {
            work(0, rows);
            return;
        }
        const int strips = std::min(2 * threads, rows / std::max(1, minRows));
        height = (rows + strips - 1) / strips;
    }
    runStrips(rows, height, work);
}

void runInStripsOf(int rows, int stripRows, const std::function<void(int, int)>& work) {
    if (rows <= 0) return;
    const int forced = stripRowsOverride.load();
    const int height = forced > 0 ? forced : std::max(1, stripRows);
    if (forced == 0 && (pool().workers() == 0 || rows <= height)) {
        work(0, rows);
        return;
    }
    runStrips(rows, height, work);
}

}  // namespace platform
