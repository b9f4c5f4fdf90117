#include "ui/KTSwitch.h"

#include <algorithm>
#include <cmath>

#include "core/geo/ColorConstants.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::Rect;

namespace {

constexpr double kStateDuration = 0.3;
constexpr double kLayerDuration = 0.22;
// The inner face "at scale 0": a transform must stay invertible to be drawn.
constexpr double kHiddenScale = 1e-3;

platform::Rect normalisedFrame(Rect frame) {
    if (frame.isEmpty()) frame = {0, 0, 50, 30};
    if (frame.size.height > 0.65 * frame.size.width) frame.size.height = std::ceil(0.6 * frame.size.width);
    return frame;
}

}  // namespace

std::shared_ptr<KTSwitch> KTSwitch::create(Rect frame) { return platform::makeShared<KTSwitch>(frame); }

KTSwitch::KTSwitch(Rect frame) : platform::Control(normalisedFrame(frame)) {}

void KTSwitch::setUp() {
    platform::Control::setUp();
    setBackgroundColor(platform::Color::clearColor());
    onTintColor_ = uiColor(ColorConstants::skyvelaBlue());
    tintColor_ = uiColor(ColorConstants::switchBackgroundColor());
    const Rect b = bounds();

    backLayer_ = platform::View::create(b);
    backLayer_->setCornerRadius(b.size.height / 2);
    backLayer_->setBackgroundColor(tintColor_);
    backLayer_->setUserInteractionEnabled(false);
    backIsOn_ = false;

    fillLayer_ = platform::View::create(b.insetBy(1.5, 1.5));
    fillLayer_->setCornerRadius((b.size.height - 3) / 2);
    fillLayer_->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    fillLayer_->setUserInteractionEnabled(false);
    fillIsVisible_ = true;

    thumbLayer_ = platform::View::create(thumbFrame(false));
    thumbLayer_->setCornerRadius((b.size.height - 6) / 2);
    thumbLayer_->setBackgroundColor(tintColor_);
    thumbLayer_->setUserInteractionEnabled(false);

    addSubview(backLayer_);
    addSubview(fillLayer_);
    addSubview(thumbLayer_);

    tap_ = platform::TapGestureRecognizer::create();
    tap_->addTarget(sharedAs<KTSwitch>(), &KTSwitch::tapped);
    addGestureRecognizer(tap_);
    pan_ = platform::PanGestureRecognizer::create();
    pan_->addTarget(sharedAs<KTSwitch>(), &KTSwitch::toggleDragged);
    addGestureRecognizer(pan_);

    on_ = false;
    pressed_ = false;
    dragging_ = false;
}

Rect KTSwitch::thumbFrame(bool on) const {
    const Rect b = bounds();
    const double side = b.size.height - 6;
    return {on ? b.size.width - b.size.height + 3 : 3, 3, side, side};
}

void KTSwitch::layoutSubviews() {
    if (dragging_) return;
    const Rect b = bounds();
    backLayer_->setFrame(b);
    backLayer_->setCornerRadius(b.size.height / 2);
    const platform::AffineTransform fillTransform = fillLayer_->transform();
    fillLayer_->setTransform(platform::AffineTransform());
    fillLayer_->setFrame(b.insetBy(1.5, 1.5));
    fillLayer_->setTransform(fillTransform);
    thumbLayer_->setFrame(thumbFrame(on_));
}

void KTSwitch::placeThumb(bool on) {
    thumbLayer_->setFrame(thumbFrame(on));
    thumbLayer_->setBackgroundColor(on ? uiColor(ColorConstants::panelColor()) : tintColor_);
}

void KTSwitch::setOn(bool on, bool animated) {
    if (on != on_) {
        on_ = on;
        sendActionsForControlEvents(platform::ControlEvents::ValueChanged);
    }
    if (animated) {
        platform::View::animate(kStateDuration, [this, on] { placeThumb(on); });
    } else {
        platform::View::performWithoutAnimation([this, on] { placeThumb(on); });
    }
    setBackgroundOn(on, animated);
    showFillLayer(!on, animated);
}

void KTSwitch::setBackgroundOn(bool on, bool animated) {
    if (backIsOn_ == on) return;
    backIsOn_ = on;
    const platform::Color color = on ? onTintColor_ : tintColor_;
    if (animated) {
        platform::View::animate(kLayerDuration, [this, color] { backLayer_->setBackgroundColor(color); });
    } else {
        backLayer_->removeAllAnimations();
        backLayer_->setBackgroundColor(color);
    }
}

void KTSwitch::showFillLayer(bool show, bool animated) {
    if (fillIsVisible_ == show) return;
    fillIsVisible_ = show;
    const double scale = show ? 1.0 : kHiddenScale;
    const auto transform = platform::AffineTransform::scale(scale, scale);
    if (animated) {
        platform::AnimationOptions options;
        options.curve = platform::AnimationCurve::EaseInOut;
        platform::View::animate(kLayerDuration, 0, options, [this, transform] { fillLayer_->setTransform(transform); });
    } else {
        fillLayer_->removeAllAnimations();
        fillLayer_->setTransform(transform);
    }
}

void KTSwitch::setEnabled(bool enabled) {
    setAlpha(enabled ? 1.0 : 0.5);
    platform::Control::setEnabled(enabled);
}

void KTSwitch::setTintColor(const platform::Color& c) {
    tintColor_ = c;
    if (!backIsOn_) backLayer_->setBackgroundColor(c);
}

void KTSwitch::setOnTintColor(const platform::Color& c) {
    onTintColor_ = c;
    if (backIsOn_) backLayer_->setBackgroundColor(c);
}

platform::Color KTSwitch::offTintColor() const {
    return fillLayer_->backgroundColor().value_or(platform::Color::clearColor());
}

void KTSwitch::setOffTintColor(const platform::Color& c) { fillLayer_->setBackgroundColor(c); }

platform::Color KTSwitch::thumbTintColor() const {
    return thumbLayer_->backgroundColor().value_or(platform::Color::clearColor());
}

void KTSwitch::setThumbTintColor(const platform::Color& c) { thumbLayer_->setBackgroundColor(c); }

void KTSwitch::setPressed(bool pressed) {
    if (pressed == pressed_) return;
    pressed_ = pressed;
    if (!on_) showFillLayer(!pressed, true);
}

void KTSwitch::tapped(platform::TapGestureRecognizer& recognizer) {
    if (recognizer.state() != platform::GestureState::Ended) return;
    generator_.impactOccurred();
    setOn(!on_, true);
}

void KTSwitch::toggleDragged(platform::PanGestureRecognizer& recognizer) {
    const Rect b = bounds();
    const double middle = b.size.width / 2;
    switch (recognizer.state()) {
        case platform::GestureState::Began:
            setPressed(true);
            dragging_ = true;
            break;
        case platform::GestureState::Changed: {
            setPressed(true);
            const double dx = recognizer.translationInView(this).x;
            Rect thumb = thumbLayer_->frame();
            const bool wasRight = thumb.midX() > middle;
            thumb.origin.x = std::clamp(thumb.origin.x + dx, 1.0, b.size.width - b.size.height + 1);
            platform::View::performWithoutAnimation([&] { thumbLayer_->setFrame(thumb); });
            const bool isRight = thumb.midX() > middle;
            if (isRight != wasRight) setBackgroundOn(isRight, true);
            recognizer.setTranslation({0, 0}, this);
            break;
        }
        case platform::GestureState::Ended:
        case platform::GestureState::Cancelled: {
            const bool right = thumbLayer_->frame().midX() > middle;
            dragging_ = false;
            setOn(right, true);
            setPressed(false);
            break;
        }
        default:
            break;
    }
    const bool inside = b.contains(recognizer.locationInView(this));
    sendActionsForControlEvents(inside ? platform::ControlEvents::TouchDragInside
                                       : platform::ControlEvents::TouchDragOutside);
}

void KTSwitch::touchesBegan(const platform::TouchSet&, const platform::Event&) {
    if (!isEnabled()) return;
    setPressed(true);
    sendActionsForControlEvents(platform::ControlEvents::TouchDown);
}

void KTSwitch::touchesEnded(const platform::TouchSet&, const platform::Event&) {
    if (!isEnabled()) return;
    if (!dragging_) setPressed(false);
    sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
}

void KTSwitch::touchesCancelled(const platform::TouchSet&, const platform::Event&) {
    if (!isEnabled()) return;
    if (!dragging_) setPressed(false);
    sendActionsForControlEvents(platform::ControlEvents::TouchCancel);
}

}  // namespace skyvela
