#include "platform/ui/ProgressView.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"

namespace platform {

void ProgressView::setProgress(float p, bool animated) {
    progress_ = std::clamp(p, 0.0f, 1.0f);
    if (animated && View::areAnimationsEnabled() && window()) {
        auto a = KeyframeAnimation::basic("progress", shown_, progress_, 0.25);
        std::weak_ptr<ProgressView> weak = sharedAs<ProgressView>();
        a->apply = [weak](double v) {
            if (auto s = weak.lock()) { s->shown_ = v; s->setNeedsDisplay(); }
        };
        addAnimation(a, "progress");
        return;
    }
    removeAnimation("progress");
    shown_ = progress_;
    setNeedsDisplay();
}

void ProgressView::draw(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    double r = progressViewStyle() == ProgressViewStyle::Bar ? 0 : b.height() / 2;
    ctx.setFillColor(trackTintColor().value_or(Color::white(0.85)));
    ctx.fill(Path::roundedRect(b, r));
    if (shown_ <= 0) return;
    ctx.setFillColor(progressTint_.value_or(Appearance::progressView().progressTintColor.value_or(tintColor())));
    ctx.fill(Path::roundedRect({0, 0, b.width() * shown_, b.height()}, r));
}

}  // namespace platform
