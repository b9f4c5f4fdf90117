#pragma once
// A view that shows part of a larger content: dragged with a finger (with rubber-band bounce
// at the edges), decelerating after a flick, paging, zooming with two fingers, scrolled from
// code with or without animation. The content offset is the bounds' origin.
#include <memory>
#include <optional>

#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/View.h"

namespace platform {

class ScrollView;
class RefreshControl;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView& sv) {}
    virtual void scrollViewWillBeginDragging(ScrollView& sv) {}
    // Velocity in points per millisecond; the target offset may be changed.
    virtual void scrollViewWillEndDraggingWithVelocityTargetContentOffset(ScrollView& sv, Point velocity,
                                                                          Point& targetContentOffset) {}
    virtual void scrollViewDidEndDraggingWillDecelerate(ScrollView& sv, bool decelerate) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView& sv) {}
    virtual void scrollViewDidEndDecelerating(ScrollView& sv) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& sv) {}
    // The view that zooms; none (the default) turns zooming off.
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& sv) { return nullptr; }
    virtual void scrollViewWillBeginZoomingWithView(ScrollView& sv, View* view) {}
    virtual void scrollViewDidZoom(ScrollView& sv) {}
    virtual void scrollViewDidEndZoomingWithViewAtScale(ScrollView& sv, View* view, double scale) {}
};

enum class ContentInsetAdjustmentBehavior { Automatic, Never, Always };

class ScrollView : public View {
public:
    static std::shared_ptr<ScrollView> create(Rect frame = {}) { return makeShared<ScrollView>(frame); }
    static constexpr double kDecelerationRateNormal = 0.998;
    static constexpr double kDecelerationRateFast = 0.99;

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size s);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point p);
    void setContentOffset(Point p, bool animated);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& e);
    ContentInsetAdjustmentBehavior contentInsetAdjustmentBehavior() const { return adjustment_; }
    void setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior b) { adjustment_ = b; }
    // The content inset plus the safe area where the behaviour adds it.
    EdgeInsets adjustedContentInset() const;
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    void scrollRectToVisible(const Rect& r, bool animated);

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool e);
    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool p) { paging_ = p; }
    bool bounces() const { return bounces_; }
    void setBounces(bool b) { bounces_ = b; }
    bool alwaysBounceVertical() const { return bounceV_; }
    void setAlwaysBounceVertical(bool b) { bounceV_ = b; }
    bool alwaysBounceHorizontal() const { return bounceH_; }
    void setAlwaysBounceHorizontal(bool b) { bounceH_ = b; }
    bool showsVerticalScrollIndicator() const { return showsV_; }
    void setShowsVerticalScrollIndicator(bool s) { showsV_ = s; }
    bool showsHorizontalScrollIndicator() const { return showsH_; }
    void setShowsHorizontalScrollIndicator(bool s) { showsH_ = s; }
    double decelerationRate() const { return rate_; }
    void setDecelerationRate(double r) { rate_ = r; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool s) { scrollsToTop_ = s; }
    bool isDirectionalLockEnabled() const { return directionalLock_; }
    void setDirectionalLockEnabled(bool d) { directionalLock_ = d; }

    double zoomScale() const { return zoomScale_; }
    void setZoomScale(double s, bool animated = false);
    double minimumZoomScale() const { return minZoom_; }
    void setMinimumZoomScale(double s) { minZoom_ = s; }
    double maximumZoomScale() const { return maxZoom_; }
    void setMaximumZoomScale(double s) { maxZoom_ = s; }
    void zoomToRect(const Rect& r, bool animated);

    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    bool isZooming() const { return zooming_; }
    PanGestureRecognizer* panGestureRecognizer() const { return pan_.get(); }
    PinchGestureRecognizer* pinchGestureRecognizer() const { return pinch_.get(); }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> d) { delegate_ = std::move(d); }
    // Pull to refresh above the content (null removes it).
    std::shared_ptr<RefreshControl> refreshControl() const { return refresh_; }
    void setRefreshControl(std::shared_ptr<RefreshControl> rc);
    // Stops a deceleration or scrolling animation where it is.
    void stopScrolling();

    std::shared_ptr<View> hitTest(Point p, const Event* event) override;
    void draw(GraphicsContext& ctx, const Rect& rect) override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

protected:
    explicit ScrollView(Rect frame) : View(frame) {}
    void setUp() override;
    // Called after every change of the content offset (before the delegate hears of it).
    virtual void contentOffsetDidChange() {}
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    // Its own drag begins only when the content can move along the drag's axis (it is larger than
    // the view, or bounces there): a scroll view whose content fits leaves the drag to the one
    // around it, as a table sized to its rows inside a scrolling form does.
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

private:
    void handlePan(PanGestureRecognizer& pan);
    void handlePinch(PinchGestureRecognizer& pinch);
    void animateOffset(Point target, double duration, bool deceleration);
    Point clampOffset(Point p) const;
    void didScroll();
    Size contentSize_;
    EdgeInsets contentInset_;
    ContentInsetAdjustmentBehavior adjustment_ = ContentInsetAdjustmentBehavior::Automatic;
    bool scrollEnabled_ = true, paging_ = false, bounces_ = true, bounceV_ = false, bounceH_ = false;
    bool showsV_ = true, showsH_ = true, scrollsToTop_ = true, directionalLock_ = false;
    double rate_ = kDecelerationRateNormal;
    double zoomScale_ = 1, minZoom_ = 1, maxZoom_ = 1, pinchStartScale_ = 1;
    Point pinchAnchor_;
    bool tracking_ = false, dragging_ = false, decelerating_ = false, zooming_ = false, animating_ = false;
    Point dragStart_;
    double indicatorUntil_ = -1;
    int animationId_ = 0;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<PinchGestureRecognizer> pinch_;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::shared_ptr<RefreshControl> refresh_;
};

}  // namespace platform
