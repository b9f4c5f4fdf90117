#include "platform/ui/Slider.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"

namespace platform {

void Slider::setValue(float v, bool) {
    value_ = std::clamp(v, min_, std::max(min_, max_));
    setNeedsDisplay();
}

void Slider::setMinimumValue(float v) {
    min_ = v;
    if (max_ < min_) max_ = min_;
    setValue(value_);
}

void Slider::setMaximumValue(float v) {
    max_ = v;
    if (min_ > max_) min_ = max_;
    setValue(value_);
}

double Slider::xForValue(float v) const {
    double span = max_ - min_;
    double f = span > 0 ? (v - min_) / span : 0;
    return kThumb / 2 + f * (bounds().width() - kThumb);
}

float Slider::valueForX(double x) const {
    double w = bounds().width() - kThumb;
    double f = w > 0 ? std::clamp((x - kThumb / 2) / w, 0.0, 1.0) : 0;
    return static_cast<float>(min_ + f * (max_ - min_));
}

bool Slider::beginTracking(const Touch& t, const Event&) {
    changed_ = false;
    float v = valueForX(t.locationInView(this).x);
    if (v != value_) {
        setValue(v);
        changed_ = true;
        if (continuous_) sendActionsForControlEvents(ControlEvents::ValueChanged);
    }
    return true;
}

bool Slider::continueTracking(const Touch& t, const Event&) {
    float v = valueForX(t.locationInView(this).x);
    if (v != value_) {
        setValue(v);
        changed_ = true;
        if (continuous_) sendActionsForControlEvents(ControlEvents::ValueChanged);
    }
    return true;
}

void Slider::endTracking(const Touch*, const Event*) {
    if (!continuous_ && changed_) sendActionsForControlEvents(ControlEvents::ValueChanged);
    changed_ = false;
}

void Slider::draw(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    double y = b.height() / 2;
    double x = xForValue(value_);
    ctx.setFillColor(maxTint_.value_or(Color::white(0.85)));
    ctx.fill(Path::roundedRect({kThumb / 2, y - 2, b.width() - kThumb, 4}, 2));
    ctx.setFillColor(minTint_.value_or(tintColor()));
    ctx.fill(Path::roundedRect({kThumb / 2, y - 2, std::max(0.0, x - kThumb / 2), 4}, 2));
    ctx.setFillColor(thumbTint_.value_or(Color::whiteColor()));
    ctx.setShadow({0, 2}, 4, Color::blackColor().withAlpha(0.3));
    ctx.fillEllipse({x - kThumb / 2, y - kThumb / 2, kThumb, kThumb});
    ctx.clearShadow();
    if (!isEnabled()) {
        ctx.setFillColor(Color::white(1, 0.5));
        ctx.fillRect(b);
    }
}

}  // namespace platform
