/*
 * Shows a rotating, fading picture with a level bar beside it and turns touches into delegate
 * calls. The angle and sun elevation setters only store their values; redraw() passes them to the
 * picture, so it has to follow them, while the moon's illumination reaches the bar at once. A
 * touch starts a spinner, which the view's next draw removes.
 */
#include "planner/screen/panel/UIMilkyWayIconView.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/Touch.h"

namespace skyvela {

std::shared_ptr<GalacticCenterImageView> GalacticCenterImageView::create(std::shared_ptr<platform::Image> image) {
    return platform::makeShared<GalacticCenterImageView>(std::move(image));
}

void GalacticCenterImageView::setAngle(double radians) {
    angle_ = radians;
    setNeedsDisplay();
}

void GalacticCenterImageView::setImageAlpha(double alpha) {
    imageAlpha_ = alpha;
    setNeedsDisplay();
}

// The bitmap is made at the first draw and again when the view's size changes. An empty size
// returns early, before a bitmap of no area would be created.
void GalacticCenterImageView::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    if (!image_) return;
    const double w = bounds().width(), h = bounds().height();
    if (w <= 0 || h <= 0) return;
    // The vector picture is drawn once into a bitmap of the view's size; turning and fading a
    // bitmap is cheap at every time step.
    if (!bitmap_ || bitmapSize_ != platform::Size{w, h}) {
        auto bc = platform::BitmapContext::create({w, h}, 3);
        bc->drawImage(*image_, {0, 0, w, h});
        bitmap_ = bc->makeImage();
        bitmapSize_ = {w, h};
    }
    // Moving the origin to the centre first makes the rotation pivot there; the picture is then
    // placed half its size up and left of that origin.
    ctx.translate(w / 2, h / 2);
    ctx.rotate(angle_);
    ctx.setAlpha(imageAlpha_);
    ctx.drawImage(*bitmap_, {-w / 2, -h / 2, w, h});
}

std::shared_ptr<UIMilkyWayIconView> UIMilkyWayIconView::create(platform::Rect frame) {
    return platform::makeShared<UIMilkyWayIconView>(frame);
}

// Both subviews must exist before setMoonPhaseIllumination and layoutParts, which use them without
// a null check.
void UIMilkyWayIconView::setUp() {
    platform::View::setUp();
    milkyWayIcon_ = GalacticCenterImageView::create(platform::Image::named("mwGalacticCenter"));
    milkyWayIcon_->setBackgroundColor(platform::Color::clearColor());
    milkyWayIcon_->setBorderWidth(1);
    milkyWayIcon_->setBorderColor(platform::Color::clearColor());
    energyBarView_ = EnergyBarView::create();
    addSubview(milkyWayIcon_);
    addSubview(energyBarView_);
    setBackgroundColor(platform::Color::clearColor());
    setOpaque(true);
    setMoonPhaseIllumination(1);
    milkyWayAngle_ = 0;
    layoutParts();
}

void UIMilkyWayIconView::setMoonPhaseIllumination(float illumination) {
    moonPhaseIllumination_ = illumination;
    energyBarView_->setPowerLevel(1.0f - illumination);
}

double UIMilkyWayIconView::iconAlphaForSunElevation(double e) {
    if (e <= -18) return 1.0;
    if (e >= -12) return 0.5;
    // Linear between the two limits: at -15 degrees this gives 0.5 + 3 / 12 = 0.75, and it meets
    // both ends without a jump.
    return 0.5 + (-12 - e) / 12;
}

// Divides the width in the proportions of a 63 point layout: a picture of 44, a gap of 8 and a bar
// of 11. At width 126 these become 88, 16 and 22. The picture is centred vertically and the bar
// takes the full height.
void UIMilkyWayIconView::layoutParts() {
    const double w = bounds().width(), h = bounds().height();
    const double side = w * 44 / 63;
    milkyWayIcon_->setFrame({0, (h - side) / 2, side, side});
    const double barWidth = w * 11 / 63;
    energyBarView_->setFrame({w - barWidth, 0, barWidth, h});
}

void UIMilkyWayIconView::layoutSubviews() {
    platform::View::layoutSubviews();
    layoutParts();
    redraw();
}

void UIMilkyWayIconView::redraw() {
    milkyWayIcon_->setAngle(milkyWayAngle_);
    milkyWayIcon_->setImageAlpha(iconAlphaForSunElevation(sunElevation_));
    setNeedsDisplay();
}

// Any draw of this view ends the wait shown since the touch, including one requested by redraw().
void UIMilkyWayIconView::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    platform::View::draw(ctx, rect);
    if (activityIndicatorView_) {
        activityIndicatorView_->stopAnimating();
        activityIndicatorView_->removeFromSuperview();
        activityIndicatorView_.reset();
    }
}

void UIMilkyWayIconView::touchesEnded(const platform::TouchSet& touches, const platform::Event&) {
    if (touches.empty()) return;
    // A second touch before the next draw keeps the spinner already running.
    if (!activityIndicatorView_) {
        activityIndicatorView_ = platform::ActivityIndicatorView::create(platform::ActivityIndicatorStyle::Medium);
        activityIndicatorView_->setColor(platform::Color::whiteColor());
        activityIndicatorView_->setCenter(milkyWayIcon_->center());
        addSubview(activityIndicatorView_);
        activityIndicatorView_->startAnimating();
    }
    if (touches.front()->tapCount() == 2) {
        // The first tap of a double tap has already queued handleTap under this view as its key;
        // cancelling drops it if its delay has not yet run out.
        platform::main_clock::cancel(this);
        handleDoubleTap();
    } else {
        // The weak pointer lets the view go away during the delay; the queued tap then does
        // nothing.
        std::weak_ptr<UIMilkyWayIconView> weak = sharedAs<UIMilkyWayIconView>();
        platform::main_clock::after(this, kTapDelay, [weak] {
            if (auto v = weak.lock()) v->handleTap();
        });
    }
}

void UIMilkyWayIconView::handleTap() {
    if (auto d = delegate()) d->milkyWayIconViewDidTap(*this, 1);
}

void UIMilkyWayIconView::handleDoubleTap() {
    if (auto d = delegate()) d->milkyWayIconViewDidTap(*this, 2);
}

}  // namespace skyvela
