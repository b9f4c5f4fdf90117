#pragma once
// Fills the table of one calendar page (a month or a year) off the main loop. The work runs on the
// global queue on values it owns (place, zone and calendar taken when it was made) and returns
// what the main loop then does with the finished table (swap it into the page and reload). A page
// given other work meanwhile drops the earlier result when it lands; nothing on the main loop ever
// waits for a worker, and a loader that goes away drops whatever is still on its way.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace skyvela {

class InfoTableLoader {
public:
    using Apply = std::function<void()>;
    using Work = std::function<Apply()>;

    InfoTableLoader();
    ~InfoTableLoader();
    InfoTableLoader(const InfoTableLoader&) = delete;
    InfoTableLoader& operator=(const InfoTableLoader&) = delete;

    // Runs `work` on the global queue; its result is applied on the main loop unless newer work
    // (or cancel) came first.
    void load(Work work);
    // Runs `work` and applies its result at once (the page shown first); drops pending results.
    void runNow(const Work& work);
    // Drops the pending result.
    void cancel();
    // True from load() until its result is applied or dropped (main loop only).
    bool isLoading() const { return state_->loading; }

private:
    struct State {
        std::atomic<std::uint64_t> generation{0};
        bool loading = false;  // main loop only
    };
    std::shared_ptr<State> state_;
};

}  // namespace skyvela
