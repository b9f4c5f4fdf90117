#include "platform/ui/Slider.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Appearance.h"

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

std::shared_ptr<Image> Slider::minimumTrackImage() const {
    return minImage_ ? minImage_ : Appearance::slider().minimumTrackImage;
}

std::shared_ptr<Image> Slider::maximumTrackImage() const {
    return maxImage_ ? maxImage_ : Appearance::slider().maximumTrackImage;
}

std::shared_ptr<Image> Slider::thumbImage(bool highlighted) const {
    if (highlighted) {
        if (thumbHighlightedImage_) return thumbHighlightedImage_;
        if (!thumbImage_ && Appearance::slider().thumbHighlightedImage) return Appearance::slider().thumbHighlightedImage;
    }
    return thumbImage_ ? thumbImage_ : Appearance::slider().thumbImage;
}

void Slider::draw(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    double y = b.height() / 2;
    double x = xForValue(value_);
    auto minImage = minimumTrackImage(), maxImage = maximumTrackImage();
    auto thumb = thumbImage(isTracking());
    if (minImage || maxImage || thumb) {
        // Pictures: each track half stretched to its length at the picture's own height.
        auto track = [&](const std::shared_ptr<Image>& img, double from, double to) {
            if (!img || to <= from) return;
            double h = std::max(1.0, img->size().height);
            ctx.drawImage(*img, {from, y - h / 2, to - from, h});
        };
        track(maxImage, x, b.width() - kThumb / 2 + 2);
        track(minImage, kThumb / 2 - 2, x);
        if (thumb) {
            Size s = thumb->size();
            ctx.drawImage(*thumb, {x - s.width / 2, y - s.height / 2, s.width, s.height});
        } else {
            ctx.setFillColor(thumbTint_.value_or(Color::whiteColor()));
            ctx.fillEllipse({x - kThumb / 2, y - kThumb / 2, kThumb, kThumb});
        }
        if (!isEnabled()) {
            ctx.setFillColor(Color::white(1, 0.5));
            ctx.fillRect(b);
        }
        return;
    }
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
