#include "platform/ui/RotationGestureRecognizer.h"

#include <cmath>

#include "platform/ui/MainClock.h"
#include "platform/ui/Window.h"

namespace platform {

double RotationGestureRecognizer::angle() const {
    if (touches_.size() < 2) return 0;
    Point a = touches_[0]->location_, b = touches_[1]->location_;
    return std::atan2(b.y - a.y, b.x - a.x);
}

void RotationGestureRecognizer::setRotation(double r) {
    startAngle_ = angle() - r;
    rotation_ = r;
}

void RotationGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (touches_.size() == 2 && state() == GestureState::Possible) {
        startAngle_ = angle();
        lastTime_ = main_clock::now();
        tracking_ = true;
    }
}

void RotationGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesMoved(touches, event);
    if (touches_.size() < 2 || !tracking_) return;
    double r = angle() - startAngle_;
    while (r > M_PI) r -= 2 * M_PI;
    while (r < -M_PI) r += 2 * M_PI;
    double now = main_clock::now();
    if (now > lastTime_) velocity_ = (r - rotation_) / (now - lastTime_);
    lastTime_ = now;
    rotation_ = r;
    if (state() == GestureState::Possible) {
        if (std::fabs(r) >= kThreshold) setState(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void RotationGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    bool active = state() == GestureState::Began || state() == GestureState::Changed;
    GestureRecognizer::touchesEnded(touches, event);
    if (touches_.size() >= 2) return;
    if (active) setState(GestureState::Ended);
    else if (touches_.empty() && state() == GestureState::Possible) fail();
}

void RotationGestureRecognizer::reset() {
    GestureRecognizer::reset();
    startAngle_ = rotation_ = velocity_ = 0;
    tracking_ = false;
}

void sendTwist(Window& window, Point c, double radius, double from, double to, int steps, double duration) {
    auto at = [&](double deg, int finger) {
        double a = deg * M_PI / 180 + (finger ? M_PI : 0);
        return Point{c.x + radius * std::cos(a), c.y + radius * std::sin(a)};
    };
    window.sendTouches({{1, TouchPhase::Began, at(from, 0)}, {2, TouchPhase::Began, at(from, 1)}});
    for (int i = 1; i <= steps; ++i) {
        main_clock::runFor(duration / steps);
        double d = from + (to - from) * i / steps;
        window.sendTouches({{1, TouchPhase::Moved, at(d, 0)}, {2, TouchPhase::Moved, at(d, 1)}});
    }
    window.sendTouches({{1, TouchPhase::Ended, at(to, 0)}, {2, TouchPhase::Ended, at(to, 1)}});
    main_clock::runUntilIdle();
}

}  // namespace platform
