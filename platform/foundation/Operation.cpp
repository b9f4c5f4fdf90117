#include "platform/foundation/Operation.h"

#include "platform/foundation/RunLoop.h"

namespace platform {

bool Operation::isExecuting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_ == State::Executing;
}

bool Operation::isFinished() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_ == State::Finished;
}

void Operation::setCompletionBlock(std::function<void()> block) {
    std::lock_guard<std::mutex> lock(mutex_);
    completion_ = std::move(block);
}

void Operation::waitUntilFinished() const {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [this] { return state_ == State::Finished; });
}

void Operation::start() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (state_ != State::Ready) return;
        state_ = State::Executing;
    }
    if (!isCancelled()) main();
    std::function<void()> completion;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state_ = State::Finished;
        completion = std::move(completion_);
        completion_ = nullptr;
        finished_.notify_all();
    }
    if (completion) RunLoop::main().post(std::move(completion));
}

std::shared_ptr<BlockOperation> BlockOperation::create(std::function<void()> block) {
    return std::shared_ptr<BlockOperation>(new BlockOperation(std::move(block)));
}

}  // namespace platform
