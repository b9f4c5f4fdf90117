#include "platform/ui/Switch.h"

#include "platform/graphics/GraphicsContext.h"

namespace platform {

Switch::Switch(Rect frame) : Control(frame.isEmpty() ? Rect{frame.x(), frame.y(), 51, 31} : frame) {}

void Switch::setOn(bool on, bool animated) {
    on_ = on;
    double target = on ? 1.0 : 0.0;
    if (animated && View::areAnimationsEnabled() && window()) {
        auto a = KeyframeAnimation::basic("thumb", thumb_, target, 0.25);
        a->timing = TimingFunction::forCurve(AnimationCurve::EaseInOut);
        std::weak_ptr<Switch> weak = sharedAs<Switch>();
        a->apply = [weak](double v) {
            if (auto s = weak.lock()) { s->thumb_ = v; s->setNeedsDisplay(); }
        };
        addAnimation(a, "thumb");
    } else {
        removeAnimation("thumb");
        thumb_ = target;
        setNeedsDisplay();
    }
}

void Switch::touchesEnded(const TouchSet& touches, const Event& event) {
    bool inside = !touches.empty() && isInsideForTracking(touches.front()->locationInView(this));
    Control::touchesEnded(touches, event);
    if (!isEnabled() || !inside) return;
    setOn(!on_, true);
    sendActionsForControlEvents(ControlEvents::ValueChanged);
}

void Switch::draw(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    double h = b.height();
    Color off = Color::white(0.47);
    Color on = onTint_.value_or(Color::rgb(52, 199, 89));
    ctx.setFillColor(off.interpolate(on, thumb_));
    ctx.fill(Path::roundedRect(b, h / 2));
    double d = h - 4;
    double x = 2 + (b.width() - d - 4) * thumb_;
    ctx.setFillColor(thumbTint_.value_or(Color::whiteColor()));
    ctx.setShadow({0, 1}, 3, Color::blackColor().withAlpha(0.25));
    ctx.fillEllipse({x, 2, d, d});
    ctx.clearShadow();
    if (!isEnabled()) {
        ctx.setFillColor(Color::white(1, 0.5));
        ctx.fill(Path::roundedRect(b, h / 2));
    }
}

}  // namespace platform
