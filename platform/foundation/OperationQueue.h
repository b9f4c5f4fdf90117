#pragma once
// A queue that runs operations on worker threads of its own, in the order they were added, at
// most maxConcurrentOperationCount() at a time (1 makes a serial queue). Destroying a queue
// cancels all its operations: those not started finish without running, the running ones are
// waited for.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Operation.h"

namespace platform {

class OperationQueue {
public:
    // Default width: the machine's hardware threads (at least 2).
    static constexpr int kDefaultMaxConcurrentOperationCount = -1;

    OperationQueue();
    explicit OperationQueue(std::string name);
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    // A process-wide concurrent queue for background work that belongs to no screen.
    static OperationQueue& globalQueue();

    const std::string& name() const { return name_; }

    void addOperation(std::shared_ptr<Operation> operation);
    // Wraps `block` in a BlockOperation, adds it and returns it.
    std::shared_ptr<BlockOperation> addOperation(std::function<void()> block);

    // Cancels every operation of the queue (queued and running).
    void cancelAllOperations();
    // Blocks until every operation added so far has finished. Not from one of the queue's
    // own operations.
    void waitUntilAllOperationsAreFinished();

    // Blocks until no queue of the process has an operation queued or running, for at most
    // `timeoutSeconds` of real time (a check that looks at every screen once the work it started
    // has landed); false when work was still going on then. Not from an operation.
    static bool waitUntilAllQueuesAreIdle(double timeoutSeconds);

    // Operations queued or running.
    std::size_t operationCount() const;
    // The operations queued or running now (running first).
    std::vector<std::shared_ptr<Operation>> operations() const;

    int maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(int count);

private:
    void workerLoop();
    int widthLocked() const;

    std::string name_;
    mutable std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable idle_;
    std::deque<std::shared_ptr<Operation>> queued_;
    std::vector<std::shared_ptr<Operation>> running_;
    std::vector<std::thread> workers_;
    std::size_t idleWorkers_ = 0;
    int maxConcurrent_ = kDefaultMaxConcurrentOperationCount;
    bool stopping_ = false;
};

}  // namespace platform
