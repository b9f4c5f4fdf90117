/*
 * Shows a map pin as a plain view that follows a coordinate, with a callout bubble above it and a
 * long-press drag. After a camera change refreshScreenPosition turns location_ into a superview
 * point, placeAtScreenPoint moves the frame, and setOffMap hides the pin when that point leaves
 * the visible map. During a drag the gesture moves the frame and leaves location_ alone until the
 * drop converts the landing point back into a coordinate. Drag moves are ignored while
 * isAnimating_ is set, and animationGeneration_ tells a lift or drop completion whether its
 * animation is still the current one.
 */
#include "map/pins/MapPinView.h"

#include <algorithm>
#include <cmath>

#include "map/MapView.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"
#include "platform/ui/KeyframeGroup.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace skyvela {

// ---- Callout ------------------------------------------------------------------------------------------

void MapPinCalloutView::setUp() {
    platform::View::setUp();
    setBackgroundColor(std::nullopt);
    title_ = platform::Label::create();
    title_->setFont(platform::Font::systemFont(17));
    title_->setAdjustsFontSizeToFitWidth(true);
    title_->setMinimumScaleFactor(10.0 / 19.0);
    title_->setTextColor(platform::Color::blackColor());
    subtitle_ = platform::Label::create();
    subtitle_->setFont(platform::Font::systemFont(14));
    subtitle_->setAdjustsFontSizeToFitWidth(true);
    subtitle_->setMinimumScaleFactor(10.0 / 14.0);
    subtitle_->setTextColor(platform::Color::blackColor());
    addSubview(title_);
    addSubview(subtitle_);
}

// With the 64-point height that layoutCallout gives, b is (64 - 14) / 2 = 25: the title spans 4 to
// 29 and the subtitle 21 to 46. The two frames overlap by 8 points, and 4 points stay free at the
// top and bottom of the 50-point body.
void MapPinCalloutView::layoutSubviews() {
    platform::View::layoutSubviews();
    const double W = bounds().size.width, H = bounds().size.height;
    const double b = (H - kArrowHeight) / 2;
    title_->setFrame({kSideInset, kTopInset, W - 2 * kSideInset, b});
    subtitle_->setFrame({kSideInset, b - kTopInset, W - 2 * kSideInset, (H - kArrowHeight) - b});
}

void MapPinCalloutView::draw(platform::GraphicsContext& ctx, const platform::Rect&) {
    const double W = bounds().size.width, H = bounds().size.height;
    const double g = H - kArrowHeight, a = arrowOffset_;
    ctx.setFillColor(platform::Color::whiteColor());
    ctx.fill(platform::Path::roundedRect({0, 0, W, g}, 6));
    // The arrow: a 24-point base centred on a, its rounded tip 14 points below the body.
    platform::Path arrow;
    // quadCurveTo takes the end point first and the control point second: the first curve leaves
    // the body's lower edge at a + 16 and ends at (a + 8, g + 4).
    arrow.moveTo({a + 16, g});
    arrow.quadCurveTo({a + 8, g + 4}, {a + 12, g});
    arrow.lineTo({a + 2, g + 12});
    arrow.quadCurveTo({a - 2, g + 12}, {a, g + 14});
    arrow.lineTo({a - 8, g + 4});
    arrow.quadCurveTo({a - 16, g}, {a - 12, g});
    arrow.close();
    ctx.fill(arrow);
}

// ---- Pin ----------------------------------------------------------------------------------------------

std::string MapPinView::colorWord(PinColor c, bool dark) {
    switch (c) {
        case PinColor::red: return "Red";
        case PinColor::gray: return "Gray";
        case PinColor::yellow: return dark ? "DarkYellow" : "Yellow";
        case PinColor::blue: return dark ? "DarkBlue" : "Blue";
    }
    // Reached by a value outside the enumerators, such as one cast from an int; it reads as red.
    return "Red";
}

// The image view and the colour must be in place before loadImages, which builds the names from
// the colour and shows the resting image at once.
std::shared_ptr<MapPinView> MapPinView::initWithLocation(platform::LocationCoordinate2D location,
                                                         const std::shared_ptr<MapView>& map, PinColor color,
                                                         bool draggable) {
    auto pin = platform::makeShared<MapPinView>(platform::Rect{0, 0, kPinWidth, kPinHeight});
    pin->callout_ = MapPinCalloutView::create();
    pin->location_ = location;
    pin->mapView_ = map;
    pin->pinColor_ = color;
    pin->imageView_ = platform::ImageView::create();
    pin->addSubview(pin->imageView_);
    pin->loadImages();
    pin->isDraggable_ = draggable;
    // The pin holds its recognizers, so their callbacks refer back to it weakly; a strong capture
    // would keep the pin alive for good.
    std::weak_ptr<MapPinView> weak = pin;
    pin->addGestureRecognizer(platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer&) {
        if (auto p = weak.lock()) p->tapped();
    }));
    auto press = platform::LongPressGestureRecognizer::create([weak](platform::GestureRecognizer& g) {
        auto p = weak.lock();
        if (!p) return;
        const auto& touches = g.trackedTouches();
        // all_of is true for an empty list, so the check for touches comes first: a press without
        // tracked touches counts as a finger.
        const bool byPointer = !touches.empty() && std::all_of(touches.begin(), touches.end(), [](const auto& t) {
            return t->type() == platform::TouchType::IndirectPointer;
        });
        // The point is taken in the superview because the pin itself moves during the drag; its
        // own coordinates would shift along with it.
        p->longPressed(g.state(), g.locationInView(p->superview()), byPointer);
    });
    press->setMinimumPressDuration(0.2);
    pin->addGestureRecognizer(press);
    // showCallout returns early for a callout that is not hidden, so it has to start hidden.
    pin->callout_->setHidden(true);
    pin->addSubview(pin->callout_);
    // The callout lies above the pin's top edge, at negative y, and clipping would cut it away.
    pin->setClipsToBounds(false);
    return pin;
}

// Slot 0 is the resting image, 1 the lifted one, 2 to 4 the landing frames. Yellow in the dark
// version gives "pinDarkYellow", "pinFloatingYellow" and "pinDown1Yellow" to "pinDown3Yellow".
// Drone mode replaces slot 0 alone; the others keep their last names, and longPressed refuses
// drags in that mode.
void MapPinView::loadImages() {
    if (!inDroneMode_) {
        const std::string c = colorWord(pinColor_, false);
        names_[0] = "pin" + colorWord(pinColor_, showDarkColor_);
        names_[1] = "pinFloating" + c;
        for (int i = 1; i <= 3; ++i) names_[1 + i] = "pinDown" + std::to_string(i) + c;
    } else {
        names_[0] = "pinDrone";
    }
    showImage(names_[0]);
}

void MapPinView::showImage(const std::string& name) {
    auto image = platform::Image::named(name);
    imageView_->setImage(image);
    // Without an image the frame stays as it was, and placeAtScreenPoint then leaves the pin where
    // it is.
    if (image) {
        const platform::Size s = image->size();
        imageView_->setFrame({(bounds().size.width - s.width) / 2, 0, s.width, s.height});
    }
}

// For p = (200, 300) and a resting image 46 points high, the 40-point-wide frame goes to x 180 and
// y 258, so the image ends at 304. In drone mode the image is centred on the point instead, with y
// at 277. A NaN coordinate or a missing image moves nothing.
void MapPinView::placeAtScreenPoint(platform::Point p) {
    auto image = imageView_->image();
    if (!image || std::isnan(p.x) || std::isnan(p.y)) return;
    // The resting image decides the height.
    auto resting = platform::Image::named(names_[0]);
    const double h = resting ? resting->size().height : 0;
    if (!(h > 0) || !(frame().size.width > 0)) return;
    platform::Rect f = frame();
    f.origin.x = p.x - f.size.width / 2;
    f.origin.y = inDroneMode_ ? p.y - h / 2 : p.y - h + 4;
    setFrame(f);
}

void MapPinView::refreshScreenPosition() {
    auto map = mapView_.lock();
    platform::View* parent = superview();
    // During a drag the gesture owns the frame; cancelDragging and the drop clear isDragging_
    // first so that this call takes effect again.
    if (!map || isDragging_ || !parent) return;
    const platform::Point p = map->convertCoordinateToPointToView(location_, parent);
    placeAtScreenPoint(p);
    // A point off the map (beyond its edge, or none at all) shows no pin rather than a piece of
    // one at the edge; the pin comes back as soon as the camera brings its point in again.
    platform::Rect shown = parent->bounds();
    if (const platform::View* inner = map->innerMapView()) shown = shown.intersection(inner->convertRect(inner->bounds(), parent));
    setOffMap(!shown.contains(p));
}

void MapPinView::setOffMap(bool off) {
    if (offMap_ == off) return;
    offMap_ = off;
    // Goes to the base class on purpose: the pin's own setHidden would overwrite hiddenByOwner_
    // and dismiss the callout.
    platform::View::setHidden(hiddenByOwner_ || offMap_);
}

void MapPinView::setLocation(platform::LocationCoordinate2D c) {
    location_ = c;
    refreshScreenPosition();
}

void MapPinView::select() {
    isSelected_ = true;
    showCallout();
}

void MapPinView::deselect() {
    isSelected_ = false;
    cancelDragging();
    // Comes after cancelDragging, which shows the callout again when a drag was under way.
    hideCallout();
}

// Centres the callout over the pin, then pushes it sideways to keep 10 points from the superview's
// edges. In each branch a stays pw / 2 - cx, so the arrow points at the pin's middle wherever the
// bubble goes.
void MapPinView::layoutCallout() {
    const platform::View* sv = superview();
    const double sx = sv ? sv->frame().origin.x : 0, sw = sv ? sv->frame().size.width : kPinWidth;
    const double pw = frame().size.width, px = frame().origin.x;
    const double W = std::min(sw - sx - 20, MapPinCalloutView::kMaxWidth);
    double cx = pw / 2 - W / 2;
    const double L = px + cx;
    double a = pw / 2 - cx;
    if (L < sx + 10) {
        cx = sx + 10 - px;
        a = pw / 2 - cx;
        // Too near the left edge the arrow would run into the rounded corner, so the bubble
        // overhangs the pin by 16 points instead. With the superview at x 0, a pin at x 20 gives
        // cx -10 and a 30, which stands; a pin at x 0 gives a 10, which becomes cx -16 and a 36.
        if (a < sx + 24) {
            cx = -16;
            a = pw / 2 + 16;
        }
    } else if (L + W > sw - 10) {
        cx = sw - 10 - W - px;
        a = pw / 2 - cx;
        // The mirror case: in a superview 390 wide, a pin at x 330 gets cx -218 and a 238, leaving
        // 268 - 238 - 24 = 6 points, so cx becomes -212 and the bubble ends 16 points right of the
        // pin.
        if (W - a - 24 < 8) {
            cx = pw - W + 16;
            a = pw / 2 - cx;
        }
    }
    callout_->setFrame({cx, -2 - getCalloutHeight(), W, getCalloutHeight()});
    callout_->setArrowOffset(a);
}

void MapPinView::showCallout() {
    if (!callout_->isHidden()) return;
    // A pin without a title has no callout, even when a subtitle is set.
    if (callout_->titleTextView().text().empty()) return;
    layoutCallout();
    isAnimating_ = true;
    callout_->setHidden(false);
    callout_->setAlpha(0);
    std::weak_ptr<MapPinView> weak = std::static_pointer_cast<MapPinView>(shared_from_this());
    platform::View::animate(0.2, [c = callout_] { c->setAlpha(1); }, [weak](bool) {
        if (auto p = weak.lock()) {
            p->setNeedsLayout();
            p->isAnimating_ = false;
        }
    });
}

void MapPinView::hideCallout() {
    if (callout_->isHidden()) return;
    isAnimating_ = true;
    std::weak_ptr<MapPinView> weak = std::static_pointer_cast<MapPinView>(shared_from_this());
    // The callout counts as shown until the fade ends, because isHidden is set in the completion.
    platform::View::animate(0.2, [c = callout_] { c->setAlpha(0); }, [weak](bool) {
        if (auto p = weak.lock()) {
            p->callout_->setHidden(true);
            p->isAnimating_ = false;
        }
    });
}

void MapPinView::setHidden(bool hidden) {
    hiddenByOwner_ = hidden;
    // The owner's wish and the off-map state are kept apart, so unhiding a pin that is off the map
    // does not bring it back early.
    platform::View::setHidden(hiddenByOwner_ || offMap_);
    hideCallout();
}

void MapPinView::setInDroneMode(bool on) {
    inDroneMode_ = on;
    loadImages();
    callout_->subtitleTextView().setHidden(on);
    // Both the resting image's height and the anchor, centre or tip, depend on the mode, so the
    // pin is placed again after the images are loaded.
    refreshScreenPosition();
}

void MapPinView::showDarkVersion(bool on) {
    showDarkColor_ = on;
    loadImages();
}

void MapPinView::tapped() {
    // The listener runs before the selection changes: isSelected() still has its earlier value
    // there, and a title set by the listener is in place for showCallout.
    if (auto d = delegate_.lock()) d->didTapOnPin(*this);
    isSelected_ = true;
    showCallout();
}

namespace {
constexpr const char* kPinAnimationKey = "MapPinViewAnimation";
}  // namespace

std::vector<std::shared_ptr<platform::Image>> MapPinView::landingFrames() const {
    return {platform::Image::named(names_[2]), platform::Image::named(names_[3]), platform::Image::named(names_[4])};
}

void MapPinView::animatePinLift() {
    if (inDroneMode_) return;
    hideCallout();
    // One group of 0.3 s that holds its end: the landing frames, then the lifted image rising by
    // the lift height, raised while the pin is dragged.
    const unsigned gen = ++animationGeneration_;
    imageView_->removeAnimation(kPinAnimationKey);
    isAnimating_ = true;
    platform::KeyframeGroup group;
    group.duration = 0.3;
    group.holdsEnd = true;
    // Each entry gives images, start and duration: landing frames from 0 to 0.1 s, the lifted
    // image from 0.1 to 0.3 s.
    group.images = {{landingFrames(), 0, 0.1}, {{platform::Image::named(names_[1])}, 0.1, 0.2}};
    if (liftedAboveFinger_) group.offsets = {{{0, -kLiftHeight}, 0.1, 0.2}};
    std::weak_ptr<MapPinView> weak = std::static_pointer_cast<MapPinView>(shared_from_this());
    platform::addKeyframeGroup(*imageView_, group, kPinAnimationKey, [weak, gen](bool) {
        auto p = weak.lock();
        if (p && p->animationGeneration_ == gen) p->isAnimating_ = false;
    });
}

void MapPinView::animatePinDrop() {
    const unsigned gen = ++animationGeneration_;
    // The lift holds its end state, so it must be removed and the transform reset before the drop;
    // the resting image set beneath is what remains when the group ends.
    imageView_->removeAnimation(kPinAnimationKey);
    imageView_->setTransform(platform::AffineTransform());
    showImage(names_[0]);
    isAnimating_ = true;
    // A small hop on the lifted image, then the landing frames back to the resting image.
    platform::KeyframeGroup group;
    group.duration = 0.3;
    group.images = {{{platform::Image::named(names_[1])}, 0, 0.2}, {landingFrames(), 0.2, 0.1}};
    group.offsets = {{{0, -5}, 0, 0.2}};
    std::weak_ptr<MapPinView> weak = std::static_pointer_cast<MapPinView>(shared_from_this());
    platform::addKeyframeGroup(*imageView_, group, kPinAnimationKey, [weak, gen](bool) {
        auto q = weak.lock();
        if (!q || q->animationGeneration_ != gen) return;
        q->isAnimating_ = false;
        if (q->isSelected_) q->showCallout();
    });
}

void MapPinView::cancelDragging() {
    // Raised before the animation is removed, so that a completion arriving from it finds another
    // generation and changes nothing.
    ++animationGeneration_;
    imageView_->removeAnimation(kPinAnimationKey);
    imageView_->setTransform(platform::AffineTransform());
    showImage(names_[0]);
    if (!isDragging_) return;
    isDragging_ = false;
    // Cleared before showCallout, which sets it again for its own fade.
    isAnimating_ = false;
    isSelected_ = true;
    showCallout();
    // Puts the pin back at location_, which the cancelled drag did not change.
    refreshScreenPosition();
}

// Tracks one drag from Began to Ended or Cancelled, with p in the superview's coordinates. Began
// stores the offset between the gesture and the held point, Changed moves the pin by it, and Ended
// either drops the pin or treats the press as a cancelled drag.
void MapPinView::longPressed(platform::GestureState state, platform::Point p, bool byPointer) {
    if (!isDraggable_ || inDroneMode_) return;
    switch (state) {
        case platform::GestureState::Began: {
            draggedDistance_ = 0;
            previousPoint_.reset();
            isSelected_ = true;
            isDragging_ = true;
            liftedAboveFinger_ = !byPointer;
            if (auto d = delegate_.lock()) d->didStartDraggingPin(*this);
            // A finger takes the pin by its middle, which then goes under the finger; a pointer
            // keeps the pin's point where it is from the pointer.
            platform::Point held = center();
            if (byPointer) {
                auto resting = platform::Image::named(names_[0]);
                const double h = resting ? resting->size().height : frame().size.height;
                // This is the inverse of placeAtScreenPoint: with the frame at y 250 and an image
                // 50 high the held point is 296, and placing the pin there gives y 250 again, so a
                // mouse drag starts without a jump.
                held = {center().x, frame().origin.y + h - 4};
            }
            deltaX_ = p.x - held.x;
            deltaY_ = p.y - held.y;
            animatePinLift();
            break;
        }
        case platform::GestureState::Changed:
            if (isDragging_ && !isAnimating_) {
                // Adds up the path, not the distance from the start: 6 points right and 6 back
                // count as 12, which is a drop. Movement before the first point is stored is not
                // counted.
                if (previousPoint_) draggedDistance_ += std::hypot(p.x - previousPoint_->x, p.y - previousPoint_->y);
                placeAtScreenPoint({p.x - deltaX_, p.y - deltaY_});
            }
            break;
        case platform::GestureState::Ended:
            if (draggedDistance_ > 10) {
                isDragging_ = false;
                ++animationGeneration_;
                // The frame moves up by the 45 points that the lift added to the image, just as
                // animatePinDrop removes that offset, so the pin lands where it was seen.
                const platform::Point q{p.x - deltaX_, p.y - deltaY_ - (liftedAboveFinger_ ? kLiftHeight : 0)};
                placeAtScreenPoint(q);
                animatePinDrop();
                if (auto map = mapView_.lock(); map && superview()) {
                    // The coordinate comes from the landing point q, not from the finger, and is
                    // stored before the listener is told.
                    location_ = map->convertPointToCoordinateFromView(q, superview());
                    refreshScreenPosition();
                }
                if (auto d = delegate_.lock()) d->didDropPin(*this, location_);
            } else {
                cancelDragging();
            }
            break;
        case platform::GestureState::Cancelled:
            cancelDragging();
            break;
        default:
            break;
    }
    // Left unset while the lift runs, so the first move after it sets a starting point and adds no
    // distance.
    if (!isAnimating_) previousPoint_ = p;
}

}  // namespace skyvela
