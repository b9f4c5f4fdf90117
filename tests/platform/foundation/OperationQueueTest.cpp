#include "platform/foundation/OperationQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"

using platform::BlockOperation;
using platform::OperationQueue;
using platform::RunLoop;

namespace {

// A gate the test opens when it wants the blocked operations to go on.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    void wait() {
        std::unique_lock<std::mutex> l(m);
        cv.wait(l, [&] { return open; });
    }
    void release() {
        std::lock_guard<std::mutex> l(m);
        open = true;
        cv.notify_all();
    }
};

}  // namespace

TEST(OperationQueue, SerialQueueRunsInOrderOffTheMainThreadAndPostsCompletions) {
    OperationQueue queue("serial");
    queue.setMaxConcurrentOperationCount(1);
    std::vector<int> order;  // touched by one worker at a time (serial queue)
    std::atomic<bool> offMain{true};
    auto mainId = std::this_thread::get_id();
    std::vector<std::thread::id> completionThreads;
    for (int i = 0; i < 20; ++i) {
        auto op = BlockOperation::create([&, i] {
            if (std::this_thread::get_id() == mainId) offMain = false;
            order.push_back(i);
        });
        op->setCompletionBlock([&] { completionThreads.push_back(std::this_thread::get_id()); });
        queue.addOperation(op);
    }
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(queue.operationCount(), 0u);
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(order[i], i);
    EXPECT_TRUE(offMain);
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(completionThreads.size(), 20u);
    for (auto id : completionThreads) EXPECT_EQ(id, mainId);
}

TEST(OperationQueue, ConcurrencyNeverExceedsTheMaximum) {
    for (int width : {1, 3}) {
        OperationQueue queue;
        queue.setMaxConcurrentOperationCount(width);
        std::atomic<int> running{0}, peak{0};
        Gate gate;
        for (int i = 0; i < 12; ++i)
            queue.addOperation([&] {
                int now = ++running;
                int p = peak.load();
                while (now > p && !peak.compare_exchange_weak(p, now)) {
                }
                if (now == width) gate.release();  // the queue is full: let everyone go
                gate.wait();
                --running;
            });
        queue.waitUntilAllOperationsAreFinished();
        EXPECT_EQ(peak.load(), width) << "width " << width;
    }
}

TEST(OperationQueue, CancelStopsQueuedOperationsAndFlagsTheRunningOne) {
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    Gate started, proceed;
    std::atomic<bool> sawCancel{false};
    std::atomic<int> laterRuns{0};
    std::shared_ptr<BlockOperation> first;
    first = BlockOperation::create([&] {
        started.release();
        proceed.wait();
        sawCancel = first->isCancelled();
    });
    queue.addOperation(first);
    std::vector<std::shared_ptr<BlockOperation>> later;
    int completions = 0;
    for (int i = 0; i < 5; ++i) {
        later.push_back(queue.addOperation([&] { ++laterRuns; }));
        later.back()->setCompletionBlock([&] { ++completions; });
    }
    started.wait();
    later[0]->cancel();
    EXPECT_TRUE(later[0]->isCancelled());
    queue.cancelAllOperations();
    proceed.release();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(sawCancel);
    EXPECT_EQ(laterRuns, 0);
    for (auto& op : later) EXPECT_TRUE(op->isFinished());
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(completions, 5);  // cancelled operations still finish and complete

    // The queue keeps working after a cancel.
    auto again = queue.addOperation([&] { ++laterRuns; });
    again->waitUntilFinished();
    EXPECT_EQ(laterRuns, 1);
}

TEST(OperationQueue, DestroyingAQueueFinishesWhatItHeld) {
    std::shared_ptr<BlockOperation> pending, running;
    std::atomic<int> ran{0};
    Gate started;
    {
        OperationQueue queue;
        queue.setMaxConcurrentOperationCount(1);
        running = BlockOperation::create([&] {
            started.release();
            while (!running->isCancelled()) std::this_thread::yield();  // until the queue goes away
            ++ran;
        });
        queue.addOperation(running);
        pending = queue.addOperation([&] { ran += 10; });
        started.wait();
    }
    // The running one was waited for; the queued one finished without running.
    EXPECT_TRUE(pending->isFinished());
    EXPECT_TRUE(pending->isCancelled());
    EXPECT_EQ(ran.load(), 1);
    RunLoop::main().runUntilIdle();
}
