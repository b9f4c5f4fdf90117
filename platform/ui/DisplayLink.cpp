#include "platform/ui/DisplayLink.h"

#include "platform/ui/Animation.h"

namespace platform {

std::shared_ptr<DisplayLink> DisplayLink::create(Action action) {
    auto d = std::shared_ptr<DisplayLink>(new DisplayLink());
    d->action_ = std::move(action);
    d->schedule();
    return d;
}

DisplayLink::~DisplayLink() { Animator::shared().removeFrameCallbacks(this); }

void DisplayLink::schedule() {
    if (scheduled_ || paused_ || !valid_) return;
    scheduled_ = true;
    std::weak_ptr<DisplayLink> weak = shared_from_this();
    Animator::shared().addFrameCallback(this, [weak](double now) {
        auto d = weak.lock();
        if (!d || d->paused_ || !d->valid_) {
            if (d) d->scheduled_ = false;
            return false;
        }
        d->timestamp_ = now;
        auto keep = d;
        if (d->action_) d->action_(*d);
        return d->valid_ && !d->paused_ ? true : (d->scheduled_ = false);
    });
}

void DisplayLink::setPaused(bool p) {
    paused_ = p;
    if (!p) schedule();
}

void DisplayLink::invalidate() {
    valid_ = false;
    action_ = nullptr;
}

}  // namespace platform
