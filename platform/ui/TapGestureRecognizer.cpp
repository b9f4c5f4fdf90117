#include "platform/ui/TapGestureRecognizer.h"

#include "platform/ui/MainClock.h"

namespace platform {

void TapGestureRecognizer::armTimeout() {
    main_clock::cancel(this);
    std::weak_ptr<GestureRecognizer> weak = shared_from_this();
    main_clock::after(this, kMaxInterval, [weak] {
        auto r = weak.lock();
        if (r && r->state() == GestureState::Possible && !r->wantsToBegin()) static_cast<TapGestureRecognizer*>(r.get())->fail();
    });
}

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (touches_.size() == touches.size()) {
        if (count_ == 0) start_ = locationInView(nullptr);
        else if (locationInView(nullptr).distanceTo(start_) > 4 * kAllowableMovement) { fail(); return; }
    }
    maxTouches_ = std::max(maxTouches_, numberOfTouches());
    if (maxTouches_ > touchesRequired_) { fail(); return; }
    armTimeout();
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesMoved(touches, event);
    if (locationInView(nullptr).distanceTo(start_) > kAllowableMovement * (count_ == 0 ? 1 : 4)) fail();
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesEnded(touches, event);
    if (state() != GestureState::Possible || !touches_.empty()) return;
    if (maxTouches_ != touchesRequired_) { fail(); return; }
    ++count_;
    maxTouches_ = 0;
    if (count_ >= taps_) {
        main_clock::cancel(this);
        setState(GestureState::Ended);
    } else {
        armTimeout();
    }
}

void TapGestureRecognizer::reset() {
    GestureRecognizer::reset();
    main_clock::cancel(this);
    count_ = 0;
    maxTouches_ = 0;
}

}  // namespace platform
