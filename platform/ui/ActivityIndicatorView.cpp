#include "platform/ui/ActivityIndicatorView.h"

#include <cmath>

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/MainClock.h"

namespace platform {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style)
    : View(style == ActivityIndicatorStyle::Large ? Rect{0, 0, 37, 37} : Rect{0, 0, 20, 20}), style_(style) {
    setUserInteractionEnabled(false);
}

void ActivityIndicatorView::setUp() {
    View::setUp();
    setHidden(true);
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
    return style_ == ActivityIndicatorStyle::Large ? Size{37, 37} : Size{20, 20};
}

void ActivityIndicatorView::startAnimating() {
    if (animating_) return;
    animating_ = true;
    setHidden(false);
    std::weak_ptr<ActivityIndicatorView> weak = sharedAs<ActivityIndicatorView>();
    double start = main_clock::now();
    Animator::shared().addFrameCallback(this, [weak, start](double now) {
        auto v = weak.lock();
        if (!v || !v->animating_) return false;
        int p = static_cast<int>(std::floor((now - start) * 12)) % 12;
        if (p != v->phase_) { v->phase_ = p; v->setNeedsDisplay(); }
        return true;
    });
}

void ActivityIndicatorView::stopAnimating() {
    if (!animating_) return;
    animating_ = false;
    Animator::shared().removeFrameCallbacks(this);
    if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool h) {
    hidesWhenStopped_ = h;
    if (!animating_) setHidden(h);
}

void ActivityIndicatorView::draw(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    double r = std::min(b.width(), b.height()) / 2;
    Point c = b.center();
    ctx.setLineCap(LineCap::Round);
    ctx.setLineWidth(r * 0.18);
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6 - M_PI / 2;
        int age = (phase_ - i + 12) % 12;
        ctx.setStrokeColor(color_.withAlpha(color_.alpha() * (1.0 - age / 14.0)));
        ctx.strokeLine({c.x + std::cos(a) * r * 0.45, c.y + std::sin(a) * r * 0.45},
                       {c.x + std::cos(a) * r * 0.9, c.y + std::sin(a) * r * 0.9});
    }
}

}  // namespace platform
