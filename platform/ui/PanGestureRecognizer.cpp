#include "platform/ui/PanGestureRecognizer.h"

#include <cmath>

#include "platform/ui/MainClock.h"
#include "platform/ui/View.h"

namespace platform {

static Point windowDelta(const View* view, Point d) {
    if (!view) return d;
    // A vector in window space expressed in the view's space (rotation and scale only).
    Point a = view->convertPointFrom({0, 0}, nullptr), b = view->convertPointFrom(d, nullptr);
    return b - a;
}

Point PanGestureRecognizer::translationInView(const View* view) const { return windowDelta(view, last_ - start_); }

void PanGestureRecognizer::setTranslation(Point t, const View* view) {
    Point inWindow = t;
    if (view) {
        Point a = view->convertPoint({0, 0}, nullptr), b = view->convertPoint(t, nullptr);
        inWindow = b - a;
    }
    start_ = last_ - inWindow;
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    if (samples_.size() < 2) return {};
    const Sample& b = samples_.back();
    // A finger held still for a moment has no speed left.
    if (main_clock::now() - b.t > 0.1) return {};
    // Over the last 0.1 s of samples.
    std::size_t i = samples_.size() - 1;
    while (i > 0 && b.t - samples_[i - 1].t <= 0.1) --i;
    if (i == samples_.size() - 1) i = samples_.size() - 2;
    const Sample& a = samples_[i];
    double dt = b.t - a.t;
    if (dt <= 0) return {};
    return windowDelta(view, {(b.p.x - a.p.x) / dt, (b.p.y - a.p.y) / dt});
}

void PanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (numberOfTouches() > maxTouches_) {
        if (state() == GestureState::Possible) fail();
        return;
    }
    Point centroid = locationInView(nullptr);
    if (state() == GestureState::Possible && touches_.size() == touches.size()) start_ = centroid;
    else start_ = start_ + (centroid - last_);  // the centroid jump of an added finger is not a movement
    last_ = centroid;
    samples_.push_back({main_clock::now(), last_});
}

void PanGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesMoved(touches, event);
    Point p = locationInView(nullptr);
    last_ = p;
    samples_.push_back({main_clock::now(), p});
    if (samples_.size() > 64) samples_.erase(samples_.begin(), samples_.begin() + 32);
    if (state() == GestureState::Possible) {
        if (numberOfTouches() < minTouches_ || wantsToBegin()) return;
        Point d = p - start_;
        bool moved = axis_ == Axis::Horizontal ? std::fabs(d.x) >= kHysteresis && std::fabs(d.x) >= std::fabs(d.y)
                     : axis_ == Axis::Vertical ? std::fabs(d.y) >= kHysteresis && std::fabs(d.y) >= std::fabs(d.x)
                                               : std::hypot(d.x, d.y) >= kHysteresis;
        if (axis_ != Axis::Both && std::hypot(d.x, d.y) >= kHysteresis && !moved) {
            fail();
            return;
        }
        if (moved) setState(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesEnded(touches, event);
    if (!touches_.empty()) {
        // A finger lifted while others stay: the centroid jump is not a movement either.
        Point centroid = locationInView(nullptr);
        start_ = start_ + (centroid - last_);
        last_ = centroid;
        return;
    }
    if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Ended);
    else if (state() == GestureState::Possible) fail();
}

void PanGestureRecognizer::reset() {
    GestureRecognizer::reset();
    samples_.clear();
}

}  // namespace platform
