#include "platform/ui/PinchGestureRecognizer.h"

#include <cmath>

#include "platform/ui/MainClock.h"

namespace platform {

double PinchGestureRecognizer::distance() const {
    if (touches_.size() < 2) return 0;
    return touches_[0]->location_.distanceTo(touches_[1]->location_);
}

void PinchGestureRecognizer::setScale(double s) {
    double d = distance();
    scale_ = s;
    if (s > 0 && d > 0) startDistance_ = d / s;
}

void PinchGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (touches_.size() == 2 && state() == GestureState::Possible) {
        startDistance_ = distance();
        lastTime_ = main_clock::now();
    }
}

void PinchGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesMoved(touches, event);
    if (touches_.size() < 2 || startDistance_ <= 0) return;
    double d = distance();
    double now = main_clock::now();
    double s = d / startDistance_;
    if (now > lastTime_) velocity_ = (s - lastScale_) / (now - lastTime_);
    lastTime_ = now;
    lastScale_ = s;
    scale_ = s;
    if (state() == GestureState::Possible) {
        if (std::fabs(d - startDistance_) >= 8) setState(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void PinchGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    bool active = state() == GestureState::Began || state() == GestureState::Changed;
    GestureRecognizer::touchesEnded(touches, event);
    if (touches_.size() >= 2) return;
    if (active) setState(GestureState::Ended);
    else if (touches_.empty() && state() == GestureState::Possible) fail();
}

void PinchGestureRecognizer::reset() {
    GestureRecognizer::reset();
    startDistance_ = 0;
    scale_ = lastScale_ = 1;
    velocity_ = 0;
}

}  // namespace platform
