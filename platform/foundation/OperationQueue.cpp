#include "platform/foundation/OperationQueue.h"

#include <algorithm>
#include <chrono>

namespace platform {

namespace {

// Operations queued or running on any queue of the process.
struct ProcessWork {
    std::mutex mutex;
    std::condition_variable idle;
    std::size_t operations = 0;

    void add() {
        std::lock_guard<std::mutex> lock(mutex);
        ++operations;
    }
    void remove(std::size_t n = 1) {
        std::lock_guard<std::mutex> lock(mutex);
        operations -= std::min(n, operations);
        if (operations == 0) idle.notify_all();
    }
};

ProcessWork& processWork() {
    static ProcessWork* work = new ProcessWork;  // outlives every queue, the global one too
    return *work;
}

}  // namespace

bool OperationQueue::waitUntilAllQueuesAreIdle(double timeoutSeconds) {
    ProcessWork& work = processWork();
    std::unique_lock<std::mutex> lock(work.mutex);
    return work.idle.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] { return work.operations == 0; });
}

OperationQueue::OperationQueue() = default;

OperationQueue::OperationQueue(std::string name) : name_(std::move(name)) {}

OperationQueue::~OperationQueue() {
    std::deque<std::shared_ptr<Operation>> dropped;
    std::vector<std::shared_ptr<Operation>> running;
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        dropped.swap(queued_);
        running = running_;
        workers.swap(workers_);
        work_.notify_all();
    }
    for (auto& op : running) op->cancel();
    running.clear();
    // Operations that never started finish as cancelled, so that nobody waits on them forever.
    for (auto& op : dropped) {
        op->cancel();
        op->start();
    }
    processWork().remove(dropped.size());
    for (auto& t : workers) t.join();
}

OperationQueue& OperationQueue::globalQueue() {
    static OperationQueue* queue = new OperationQueue("global");  // lives as long as the process
    return *queue;
}

int OperationQueue::widthLocked() const {
    if (maxConcurrent_ > 0) return maxConcurrent_;
    return static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation) {
    if (!operation) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    queued_.push_back(std::move(operation));
    processWork().add();
    if (queued_.size() > idleWorkers_ && static_cast<int>(workers_.size()) < widthLocked())
        workers_.emplace_back([this] { workerLoop(); });
    work_.notify_one();
}

std::shared_ptr<BlockOperation> OperationQueue::addOperation(std::function<void()> block) {
    auto op = BlockOperation::create(std::move(block));
    addOperation(op);
    return op;
}

void OperationQueue::workerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        ++idleWorkers_;
        work_.wait(lock, [this] {
            return stopping_ || (!queued_.empty() && static_cast<int>(running_.size()) < widthLocked());
        });
        --idleWorkers_;
        if (stopping_) return;
        auto op = std::move(queued_.front());
        queued_.pop_front();
        running_.push_back(op);
        lock.unlock();
        op->start();
        lock.lock();
        running_.erase(std::find(running_.begin(), running_.end(), op));
        lock.unlock();
        op.reset();  // the last reference may go here; never under the queue's lock
        processWork().remove();
        lock.lock();
        work_.notify_one();
        idle_.notify_all();
    }
}

void OperationQueue::cancelAllOperations() {
    std::vector<std::shared_ptr<Operation>> all;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        all.assign(queued_.begin(), queued_.end());
        all.insert(all.end(), running_.begin(), running_.end());
    }
    for (auto& op : all) op->cancel();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queued_.empty() && running_.empty(); });
}

std::size_t OperationQueue::operationCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queued_.size() + running_.size();
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::shared_ptr<Operation>> out(running_.begin(), running_.end());
    out.insert(out.end(), queued_.begin(), queued_.end());
    return out;
}

int OperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return maxConcurrent_;
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    maxConcurrent_ = count > 0 ? count : kDefaultMaxConcurrentOperationCount;
    int width = widthLocked();
    int needed = std::min<int>(width, static_cast<int>(queued_.size() + running_.size()));
    while (static_cast<int>(workers_.size()) < needed) workers_.emplace_back([this] { workerLoop(); });
    work_.notify_all();
}

}  // namespace platform
