#pragma once
// A unit of work for an OperationQueue. Subclasses override main(); a long main() checks
// isCancelled() now and then. An operation runs once: queued -> executing -> finished; one
// cancelled before it starts finishes without running main().
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

class Operation : public std::enable_shared_from_this<Operation> {
public:
    virtual ~Operation() = default;
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    // Asks the operation to stop: a queued one never runs main(); a running one sees
    // isCancelled() become true. Safe from any thread.
    virtual void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_.load(); }
    bool isExecuting() const;
    bool isFinished() const;

    // Called once the operation has finished (cancelled or not), posted to the main run loop.
    void setCompletionBlock(std::function<void()> block);

    // Blocks the calling thread until the operation has finished. Not from the operation itself.
    void waitUntilFinished() const;

    // Runs the operation on the calling thread (what a queue does on its worker thread):
    // main() unless cancelled, then finished and the completion block posted.
    void start();

protected:
    Operation() = default;
    // The operation's work.
    virtual void main() = 0;

private:
    enum class State { Ready, Executing, Finished };
    std::atomic<bool> cancelled_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable finished_;
    State state_ = State::Ready;
    std::function<void()> completion_;
};

// An operation made of a function.
class BlockOperation : public Operation {
public:
    static std::shared_ptr<BlockOperation> create(std::function<void()> block);

protected:
    explicit BlockOperation(std::function<void()> block) : block_(std::move(block)) {}
    void main() override {
        if (block_) block_();
    }

private:
    std::function<void()> block_;
};

}  // namespace platform
