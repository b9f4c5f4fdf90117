#include "platform/ui/RefreshControl.h"

#include "platform/ui/ScrollView.h"

namespace platform {

void RefreshControl::setUp() {
    Control::setUp();
    spinner_ = ActivityIndicatorView::create();
    spinner_->setHidesWhenStopped(false);
    addSubview(spinner_);
}

void RefreshControl::layoutSubviews() {
    Size s = spinner_->bounds().size;
    spinner_->setFrame({(bounds().width() - s.width) / 2, (bounds().height() - s.height) / 2, s.width, s.height});
}

void RefreshControl::beginRefreshing() {
    if (refreshing_) return;
    refreshing_ = true;
    spinner_->startAnimating();
    if (auto* sv = dynamic_cast<ScrollView*>(superview())) {
        EdgeInsets e = sv->contentInset();
        e.top += kHeight;
        sv->setContentInset(e);
    }
}

void RefreshControl::endRefreshing() {
    if (!refreshing_) return;
    refreshing_ = false;
    spinner_->stopAnimating();
    if (auto* sv = dynamic_cast<ScrollView*>(superview())) {
        EdgeInsets e = sv->contentInset();
        e.top -= kHeight;
        sv->setContentInset(e);
        if (!sv->isDragging()) sv->setContentOffset({sv->contentOffset().x, sv->minimumContentOffset().y}, true);
    }
}

void RefreshControl::scrollViewDidScrollInternal(ScrollView& sv) {
    setFrame({0, -kHeight, sv.bounds().width(), kHeight});
    if (refreshing_ || !sv.isDragging()) return;
    double pulled = sv.minimumContentOffset().y - sv.contentOffset().y;
    armed_ = pulled >= kPullDistance;
    setAlpha(std::min(1.0, pulled / kPullDistance));
}

void RefreshControl::scrollViewDidEndDraggingInternal(ScrollView& sv) {
    if (refreshing_ || !armed_) return;
    armed_ = false;
    auto keep = sharedAs<RefreshControl>();
    beginRefreshing();
    sendActionsForControlEvents(ControlEvents::ValueChanged);
}

}  // namespace platform
