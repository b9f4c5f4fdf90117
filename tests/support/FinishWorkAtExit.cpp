// Linked into every test program whose code can start background work: when the last case has
// run, the program waits for the operations still queued or running on any queue before it
// returns from main. A page still being laid out while the exit handlers free the text shaper's
// state would read freed memory, and the sanitizer's report of it can lock up against its own
// leak check at exit.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/foundation/OperationQueue.h"

namespace {

constexpr double kSecondsToFinish = 120;

class FinishWorkAtExit : public ::testing::Environment {
public:
    void TearDown() override {
        if (!platform::OperationQueue::waitUntilAllQueuesAreIdle(kSecondsToFinish))
            std::fprintf(stderr, "Background work was still going on %.0f s after the last test case.\n", kSecondsToFinish);
    }
};

const bool kInstalled = [] {
    ::testing::AddGlobalTestEnvironment(new FinishWorkAtExit);
    return true;
}();

}  // namespace
