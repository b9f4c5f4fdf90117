#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/RefreshControl.h"

namespace platform {

void ScrollView::setUp() {
    View::setUp();
    setClipsToBounds(true);
    pan_ = PanGestureRecognizer::create();
    pan_->name = "scroll.pan";
    pan_->addTarget(sharedAs<ScrollView>(), &ScrollView::handlePan);
    addGestureRecognizer(pan_);
    pinch_ = PinchGestureRecognizer::create();
    pinch_->name = "scroll.pinch";
    pinch_->addTarget(sharedAs<ScrollView>(), &ScrollView::handlePinch);
    addGestureRecognizer(pinch_);
}

void ScrollView::setContentSize(Size s) {
    if (s == contentSize_) return;
    contentSize_ = s;
    setNeedsLayout();
}

void ScrollView::setContentInset(const EdgeInsets& e) {
    contentInset_ = e;
    setNeedsLayout();
}

void ScrollView::setScrollEnabled(bool e) {
    scrollEnabled_ = e;
    pan_->setEnabled(e);
}

EdgeInsets ScrollView::adjustedContentInset() const {
    EdgeInsets e = contentInset_;
    if (adjustment_ == ContentInsetAdjustmentBehavior::Never) return e;
    EdgeInsets s = safeAreaInsets();
    bool vertical = adjustment_ == ContentInsetAdjustmentBehavior::Always || canScrollVertically() || bounceV_;
    if (vertical) { e.top += s.top; e.bottom += s.bottom; }
    if (adjustment_ == ContentInsetAdjustmentBehavior::Always) { e.left += s.left; e.right += s.right; }
    return e;
}

bool ScrollView::canScrollHorizontally() const {
    return bounceH_ || contentSize_.width + contentInset_.left + contentInset_.right > bounds().width();
}
bool ScrollView::canScrollVertically() const {
    return bounceV_ || contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height();
}

bool ScrollView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    if (&recognizer == pan_.get()) {
        const bool h = contentSize_.width + contentInset_.left + contentInset_.right > bounds().width() + 0.5 ||
                       (bounces_ && bounceH_);
        const bool v = contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height() + 0.5 ||
                       (bounces_ && bounceV_) || refresh_;
        switch (pan_->axis()) {
            case PanGestureRecognizer::Axis::Horizontal: if (!h) return false; break;
            case PanGestureRecognizer::Axis::Vertical: if (!v) return false; break;
            case PanGestureRecognizer::Axis::Both: if (!h && !v) return false; break;
        }
    }
    return View::gestureRecognizerShouldBegin(recognizer);
}

Point ScrollView::minimumContentOffset() const {
    EdgeInsets e = adjustedContentInset();
    return {-e.left, -e.top};
}

Point ScrollView::maximumContentOffset() const {
    EdgeInsets e = adjustedContentInset();
    Point mn = minimumContentOffset();
    return {std::max(mn.x, contentSize_.width + e.right - bounds().width()),
            std::max(mn.y, contentSize_.height + e.bottom - bounds().height())};
}

Point ScrollView::clampOffset(Point p) const {
    Point mn = minimumContentOffset(), mx = maximumContentOffset();
    return {std::clamp(p.x, mn.x, mx.x), std::clamp(p.y, mn.y, mx.y)};
}

void ScrollView::setRefreshControl(std::shared_ptr<RefreshControl> rc) {
    if (refresh_) refresh_->removeFromSuperview();
    refresh_ = std::move(rc);
    if (refresh_) {
        refresh_->setFrame({0, -RefreshControl::kHeight, bounds().width(), RefreshControl::kHeight});
        insertSubview(refresh_, 0);
        setAlwaysBounceVertical(true);
    }
}

void ScrollView::didScroll() {
    indicatorUntil_ = main_clock::now() + 0.5;
    if (refresh_) refresh_->scrollViewDidScrollInternal(*this);
    contentOffsetDidChange();
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point p) {
    Rect b = bounds();
    if (p == b.origin) return;
    setBounds({p, b.size});
    didScroll();
}

void ScrollView::stopScrolling() {
    if (!decelerating_ && !animating_) return;
    ++animationId_;
    Animator::shared().removeFrameCallbacks(this);
    bool wasDecelerating = decelerating_;
    decelerating_ = animating_ = false;
    if (wasDecelerating)
        if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
}

void ScrollView::animateOffset(Point target, double duration, bool deceleration) {
    ++animationId_;
    int id = animationId_;
    Animator::shared().removeFrameCallbacks(this);
    Point start = contentOffset();
    double t0 = main_clock::now();
    double rate = rate_;
    if (deceleration) decelerating_ = true; else animating_ = true;
    std::weak_ptr<ScrollView> weak = sharedAs<ScrollView>();
    Animator::shared().addFrameCallback(this, [weak, id, start, target, t0, duration, deceleration, rate](double now) {
        auto sv = weak.lock();
        if (!sv || sv->animationId_ != id) return false;
        double f = duration > 0 ? std::min(1.0, (now - t0) / duration) : 1.0;
        double k;
        if (deceleration) {
            // Velocity falls by the rate each millisecond; normalised to reach the target.
            double total = duration * 1000;
            k = (1 - std::pow(rate, f * total)) / (1 - std::pow(rate, total));
        } else {
            k = TimingFunction::forCurve(AnimationCurve::EaseInOut).evaluate(f);
        }
        sv->setContentOffset({start.x + (target.x - start.x) * k, start.y + (target.y - start.y) * k});
        if (f < 1) return true;
        bool wasDecel = sv->decelerating_;
        sv->decelerating_ = sv->animating_ = false;
        if (auto d = sv->delegate()) {
            if (wasDecel) d->scrollViewDidEndDecelerating(*sv);
            else d->scrollViewDidEndScrollingAnimation(*sv);
        }
        return false;
    });
}

void ScrollView::setContentOffset(Point p, bool animated) {
    if (!animated || !View::areAnimationsEnabled() || !window()) {
        stopScrolling();
        setContentOffset(p);
        return;
    }
    animateOffset(p, 0.3, false);
}

void ScrollView::scrollRectToVisible(const Rect& r, bool animated) {
    Rect b = bounds();
    Point o = b.origin;
    if (r.maxY() > b.maxY()) o.y = r.maxY() - b.height();
    if (r.minY() < o.y) o.y = r.minY();
    if (r.maxX() > b.maxX()) o.x = r.maxX() - b.width();
    if (r.minX() < o.x) o.x = r.minX();
    setContentOffset(clampOffset(o), animated);
}

std::shared_ptr<View> ScrollView::hitTest(Point p, const Event* e) {
    if (decelerating_ && pointInside(p, e) && !isHidden() && isUserInteractionEnabled()) {
        // A finger on a moving list stops it and does not touch the content.
        stopScrolling();
        return sharedAs<View>();
    }
    return View::hitTest(p, e);
}

void ScrollView::touchesBegan(const TouchSet& touches, const Event& event) {
    tracking_ = true;
    View::touchesBegan(touches, event);
}

void ScrollView::touchesEnded(const TouchSet& touches, const Event& event) {
    tracking_ = false;
    View::touchesEnded(touches, event);
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    auto keep = sharedAs<ScrollView>();
    bool h = canScrollHorizontally(), v = canScrollVertically();
    switch (pan.state()) {
        case GestureState::Began:
            stopScrolling();
            dragStart_ = contentOffset();
            dragging_ = tracking_ = true;
            if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
            [[fallthrough]];
        case GestureState::Changed: {
            Point t = pan.translationInView(nullptr);
            Point p{h ? dragStart_.x - t.x : contentOffset().x, v ? dragStart_.y - t.y : contentOffset().y};
            Point c = clampOffset(p);
            if (bounces_) {
                p.x = c.x + (p.x - c.x) * 0.5;
                p.y = c.y + (p.y - c.y) * 0.5;
            } else {
                p = c;
            }
            setContentOffset(p);
            break;
        }
        case GestureState::Ended:
        case GestureState::Cancelled: {
            // Pulled far enough: refreshing starts and moves the top edge down.
            if (refresh_) refresh_->scrollViewDidEndDraggingInternal(*this);
            dragging_ = tracking_ = false;
            Point vel = pan.velocityInView(nullptr);
            Point velocity{h ? -vel.x / 1000 : 0, v ? -vel.y / 1000 : 0};  // points per ms
            Point offset = contentOffset();
            Point target;
            double distanceFactor = rate_ / (1 - rate_);
            if (paging_) {
                Size page = bounds().size;
                auto snap = [](double o, double vel, double size) {
                    if (size <= 0) return o;
                    double idx = o / size;
                    if (vel > 0.3) idx = std::floor(idx) + 1;
                    else if (vel < -0.3) idx = std::ceil(idx) - 1;
                    else idx = std::round(idx);
                    return idx * size;
                };
                target = {snap(offset.x, velocity.x, page.width), snap(offset.y, velocity.y, page.height)};
                // At most one page per flick.
                target.x = std::clamp(target.x, dragStart_.x - page.width, dragStart_.x + page.width);
                target.y = std::clamp(target.y, dragStart_.y - page.height, dragStart_.y + page.height);
            } else {
                target = {offset.x + velocity.x * distanceFactor, offset.y + velocity.y * distanceFactor};
            }
            target = clampOffset(target);
            if (auto d = delegate()) d->scrollViewWillEndDraggingWithVelocityTargetContentOffset(*this, velocity, target);
            bool decelerate = std::fabs(target.x - offset.x) > 0.5 || std::fabs(target.y - offset.y) > 0.5;
            if (auto d = delegate()) d->scrollViewDidEndDraggingWillDecelerate(*this, decelerate);
            if (!decelerate) {
                if (!(target == offset)) setContentOffset(target);
                break;
            }
            if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
            double speed = std::hypot(velocity.x, velocity.y);  // points per ms
            double distance = std::hypot(target.x - offset.x, target.y - offset.y);
            bool outside = !(clampOffset(offset) == offset);
            double duration;
            if (paging_ || outside || speed < 0.05) {
                duration = outside ? 0.4 : 0.3;
            } else {
                double natural = std::log(0.01 / speed) / std::log(rate_) / 1000.0;
                double projected = speed * distanceFactor;
                // Stopped early by an edge: arrive at the same kind of pace, sooner.
                if (projected > distance * 1.05) natural = std::min(natural, 2 * distance / (speed * 1000));
                duration = std::clamp(natural, 0.2, 3.0);
            }
            animateOffset(target, duration, true);
            break;
        }
        default: break;
    }
}

void ScrollView::setZoomScale(double s, bool animated) {
    auto d = delegate();
    auto zv = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (!zv) return;
    s = std::clamp(s, minZoom_, maxZoom_);
    auto apply = [&] {
        zoomScale_ = s;
        Size base = zv->bounds().size;
        zv->setTransform(AffineTransform::scale(s, s));
        zv->setCenter({base.width * s / 2, base.height * s / 2});
        setContentSize({base.width * s, base.height * s});
    };
    if (animated && View::areAnimationsEnabled()) View::animate(0.3, apply);
    else apply();
    setContentOffset(clampOffset(contentOffset()));
    if (d) d->scrollViewDidZoom(*this);
}

void ScrollView::zoomToRect(const Rect& r, bool animated) {
    auto d = delegate();
    auto zv = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (!zv || r.isEmpty()) return;
    double s = std::min(bounds().width() / r.width(), bounds().height() / r.height());
    setZoomScale(s, animated);
    double k = zoomScale_;
    setContentOffset(clampOffset({r.x() * k, r.y() * k}), animated);
}

void ScrollView::handlePinch(PinchGestureRecognizer& pinch) {
    auto d = delegate();
    auto zv = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (!zv || maxZoom_ <= minZoom_) return;
    switch (pinch.state()) {
        case GestureState::Began:
            zooming_ = true;
            pinchStartScale_ = zoomScale_;
            // The content point under the fingers stays under them.
            pinchAnchor_ = pinch.locationInView(this);
            pinchAnchor_ = {pinchAnchor_.x / zoomScale_, pinchAnchor_.y / zoomScale_};
            d->scrollViewWillBeginZoomingWithView(*this, zv.get());
            [[fallthrough]];
        case GestureState::Changed: {
            Point finger = pinch.locationInView(this) - contentOffset();
            setZoomScale(pinchStartScale_ * pinch.scale());
            Point anchorNow{pinchAnchor_.x * zoomScale_, pinchAnchor_.y * zoomScale_};
            setContentOffset(clampOffset(anchorNow - finger));
            break;
        }
        case GestureState::Ended:
        case GestureState::Cancelled:
            zooming_ = false;
            d->scrollViewDidEndZoomingWithViewAtScale(*this, zv.get(), zoomScale_);
            break;
        default: break;
    }
}

void ScrollView::draw(GraphicsContext& ctx, const Rect&) {
    // Scroll indicators while moving.
    if (main_clock::now() > indicatorUntil_ && !dragging_ && !decelerating_) return;
    Rect b = bounds();
    ctx.setFillColor(Color::blackColor().withAlpha(0.35));
    if (showsV_ && contentSize_.height > b.height()) {
        double h = std::max(36.0, b.height() * b.height() / contentSize_.height);
        double f = std::clamp(b.y() / std::max(1.0, contentSize_.height - b.height()), 0.0, 1.0);
        ctx.fill(Path::roundedRect({b.maxX() - 5, b.y() + 2 + f * (b.height() - h - 4), 3, h}, 1.5));
    }
    if (showsH_ && contentSize_.width > b.width()) {
        double w = std::max(36.0, b.width() * b.width() / contentSize_.width);
        double f = std::clamp(b.x() / std::max(1.0, contentSize_.width - b.width()), 0.0, 1.0);
        ctx.fill(Path::roundedRect({b.x() + 2 + f * (b.width() - w - 4), b.maxY() - 5, w, 3}, 1.5));
    }
}

}  // namespace platform
