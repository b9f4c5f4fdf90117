#include "platform/ui/SwipeGestureRecognizer.h"

#include <cmath>

#include "platform/ui/MainClock.h"

namespace platform {

void SwipeGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (numberOfTouches() > 1) { fail(); return; }
    start_ = locationInView(nullptr);
    startTime_ = main_clock::now();
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesMoved(touches, event);
    check(false);
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesEnded(touches, event);
    if (state() == GestureState::Possible) check(true);
}

void SwipeGestureRecognizer::check(bool ending) {
    if (state() != GestureState::Possible || wantsToBegin()) return;
    Point d = locationInView(nullptr) - start_;
    if (main_clock::now() - startTime_ > 0.5) { fail(); return; }
    unsigned dir = 0;
    if (std::fabs(d.x) >= 50 && std::fabs(d.x) > 2 * std::fabs(d.y)) dir = d.x > 0 ? 1u : 2u;
    if (std::fabs(d.y) >= 50 && std::fabs(d.y) > 2 * std::fabs(d.x)) dir = d.y > 0 ? 8u : 4u;
    if (dir && (static_cast<unsigned>(direction_) & dir)) {
        setState(GestureState::Ended);
        return;
    }
    if (dir || ending) fail();
}

}  // namespace platform
