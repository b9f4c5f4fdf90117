#include "platform/ui/LongPressGestureRecognizer.h"

#include "platform/ui/MainClock.h"

namespace platform {

void LongPressGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (state() != GestureState::Possible) return;
    start_ = locationInView(nullptr);
    std::weak_ptr<GestureRecognizer> weak = shared_from_this();
    main_clock::cancel(this);
    main_clock::after(this, duration_, [weak] {
        auto r = weak.lock();
        if (r && r->state() == GestureState::Possible && r->numberOfTouches() > 0)
            static_cast<LongPressGestureRecognizer*>(r.get())->setState(GestureState::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesMoved(touches, event);
    if (state() == GestureState::Possible) {
        if (locationInView(nullptr).distanceTo(start_) > movement_) {
            main_clock::cancel(this);
            fail();
        }
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesEnded(touches, event);
    if (!touches_.empty()) return;
    main_clock::cancel(this);
    if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Ended);
    else if (state() == GestureState::Possible) fail();
}

void LongPressGestureRecognizer::reset() {
    GestureRecognizer::reset();
    main_clock::cancel(this);
}

}  // namespace platform
