#pragma once
// Pull to refresh: dragging a scroll view's content down past the control and letting go
// starts refreshing (value-changed; the control stays shown) until endRefreshing.
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Control.h"

namespace platform {

class ScrollView;

class RefreshControl : public Control {
public:
    static std::shared_ptr<RefreshControl> create() { return makeShared<RefreshControl>(); }
    static constexpr double kHeight = 60;
    static constexpr double kPullDistance = 80;

    bool isRefreshing() const { return refreshing_; }
    void beginRefreshing();
    void endRefreshing();

    // Called by the scroll view it belongs to.
    void scrollViewDidScrollInternal(ScrollView& sv);
    void scrollViewDidEndDraggingInternal(ScrollView& sv);
    void layoutSubviews() override;

protected:
    RefreshControl() : Control(Rect{0, -kHeight, 320, kHeight}) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> makeShared(Args&&...);

private:
    std::shared_ptr<ActivityIndicatorView> spinner_;
    bool refreshing_ = false, armed_ = false;
};

}  // namespace platform
