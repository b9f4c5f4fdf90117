/*
 * Results are dropped by counting: load, runNow, cancel and the destructor each raise the shared
 * generation, and a queued job goes on only while the number it captured is still current.
 */
#include "info/InfoTableLoader.h"

#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"

namespace skyvela {

InfoTableLoader::InfoTableLoader() : state_(std::make_shared<State>()) {}

InfoTableLoader::~InfoTableLoader() { ++state_->generation; }

void InfoTableLoader::load(Work work) {
    const std::uint64_t generation = ++state_->generation;
    state_->loading = true;
    std::weak_ptr<State> weak = state_;
    platform::OperationQueue::globalQueue().addOperation([weak, generation, work = std::move(work)] {
        {
            // The lock ends with this block, so a long work() does not keep the state alive once
            // the loader is gone.
            auto state = weak.lock();
            if (!state || state->generation != generation) return;  // superseded before it started
        }
        Apply apply = work();
        platform::RunLoop::main().post([weak, generation, apply = std::move(apply)] {
            auto state = weak.lock();
            if (!state || state->generation != generation) return;  // a newer table was asked for
            // A superseded job returns before this line, because the flag then belongs to the
            // newer call.
            state->loading = false;
            if (apply) apply();
        });
    });
}

void InfoTableLoader::runNow(const Work& work) {
    ++state_->generation;
    state_->loading = false;
    if (Apply apply = work()) apply();
}

void InfoTableLoader::cancel() {
    ++state_->generation;
    state_->loading = false;
}

}  // namespace skyvela
