#include "platform/ui/ScreenEdgePanGestureRecognizer.h"

#include "platform/ui/View.h"

namespace platform {

void ScreenEdgePanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    PanGestureRecognizer::touchesBegan(touches, event);
    if (state() != GestureState::Possible || !view() || numberOfTouches() != 1) return;
    Point p = locationInView(view());
    Rect b = view()->bounds();
    bool near = edge_ == RectEdge::Left    ? p.x - b.minX() <= 20
                : edge_ == RectEdge::Right ? b.maxX() - p.x <= 20
                : edge_ == RectEdge::Top   ? p.y - b.minY() <= 20
                                           : b.maxY() - p.y <= 20;
    if (!near) fail();
}

}  // namespace platform
