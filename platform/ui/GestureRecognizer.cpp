#include "platform/ui/GestureRecognizer.h"

#include <algorithm>

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

void GestureRecognizer::setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    if (!e) {
        if (state_ == GestureState::Began || state_ == GestureState::Changed) setStateInternal(GestureState::Cancelled);
        reset();
    }
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
    if (other) requiredToFail_.push_back(other);
}

Point GestureRecognizer::locationInView(const View* view) const {
    if (touches_.empty()) return lastCentroidIn(view);
    double x = 0, y = 0;
    for (auto& t : touches_) {
        Point p = t->locationInView(view);
        x += p.x;
        y += p.y;
    }
    return {x / touches_.size(), y / touches_.size()};
}

Point GestureRecognizer::lastCentroidIn(const View* view) const {
    if (!view_ || !view) return lastCentroid_;
    return view->convertPointFrom(lastCentroid_, nullptr);
}

Point GestureRecognizer::locationOfTouch(int index, const View* view) const {
    if (index < 0 || index >= numberOfTouches()) return {};
    return touches_[static_cast<std::size_t>(index)]->locationInView(view);
}

void GestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
    for (auto& t : touches)
        if (std::find(touches_.begin(), touches_.end(), t) == touches_.end()) touches_.push_back(t);
    rememberCentroid();
}

void GestureRecognizer::touchesMoved(const TouchSet&, const Event&) { rememberCentroid(); }

void GestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
    rememberCentroid();
    for (auto& t : touches) touches_.erase(std::remove(touches_.begin(), touches_.end(), t), touches_.end());
}

void GestureRecognizer::touchesCancelled(const TouchSet& touches, const Event& e) {
    touchesEnded(touches, e);
    if (state_ == GestureState::Began || state_ == GestureState::Changed) setState(GestureState::Cancelled);
    else if (state_ == GestureState::Possible) setState(GestureState::Failed);
}

void GestureRecognizer::rememberCentroid() {
    if (touches_.empty()) return;
    double x = 0, y = 0;
    for (auto& t : touches_) {
        x += t->location_.x;
        y += t->location_.y;
    }
    lastCentroid_ = {x / touches_.size(), y / touches_.size()};
}

void GestureRecognizer::reset() {
    touches_.clear();
    state_ = GestureState::Possible;
    pending_ = GestureState::Possible;
}

void GestureRecognizer::setState(GestureState s) {
    if (!enabled_) return;
    Window* w = view_ ? view_->window() : nullptr;
    bool starting = state_ == GestureState::Possible && (s == GestureState::Began || s == GestureState::Ended);
    if (starting && w) {
        pending_ = s;
        w->recognizerChanged(this);
        return;
    }
    setStateInternal(s);
    if (w) w->recognizerChanged(this);
}

void GestureRecognizer::setStateInternal(GestureState s) {
    state_ = s;
    pending_ = GestureState::Possible;
    if (s == GestureState::Began || s == GestureState::Changed || s == GestureState::Ended ||
        s == GestureState::Cancelled)
        callActions();
}

void GestureRecognizer::callActions() {
    auto keep = shared_from_this();
    auto actions = actions_;
    for (auto& a : actions) a(*this);
}

}  // namespace platform
