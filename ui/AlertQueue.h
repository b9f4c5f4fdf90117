#pragma once
// One alert at a time over everything the key window shows. A screen handed here is presented
// over the window's top-most screen as soon as no alert is shown there; until then it waits, in
// the order handed (an alert is never drawn over another alert). Main thread only.
#include <cstddef>
#include <deque>
#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewController.h"

namespace skyvela {

class AlertQueue {
public:
    static AlertQueue& sharedInstance();

    // Presents `controller` over everything, now or once the alert shown is gone.
    void presentOverEverything(std::shared_ptr<platform::ViewController> controller);
    // Screens waiting for an alert to go.
    std::size_t waitingCount() const { return waiting_.size(); }
    // Drops what waits (tests).
    void reset();

    // The key window's top-most screen (what a presentation over everything goes on), or none.
    static std::shared_ptr<platform::ViewController> topMostController();

private:
    AlertQueue() = default;
    void presentWaiting();
    std::deque<std::shared_ptr<platform::ViewController>> waiting_;
    std::shared_ptr<platform::Timer> retry_;
};

}  // namespace skyvela
