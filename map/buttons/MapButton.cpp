/*
 * Runs round map buttons that are either active or inactive, and draws the cross of the button
 * that opens and closes. A press shows the active look at once, but isActive_ flips only when the
 * touch ends inside; the control's own actions run after that. Program code uses activate and
 * deactivate instead, and only deactivate tells the delegate. The colour of the inactive look is
 * kept in defaultColor_, which updateColor picks from the disabled and secondary flags.
 */
#include "map/buttons/MapButton.h"

#include <algorithm>

#include "core/geo/ColorConstants.h"
#include "platform/graphics/GraphicsContext.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {
// Length in seconds of each half of the pulse, so a full shrink and return takes about 0.3 s.
constexpr double kPulse = static_cast<double>(0.15f);
}

std::shared_ptr<MapButton> MapButton::initWithImage(const std::string& imageName) {
    auto b = platform::makeShared<MapButton>(platform::Rect{});
    b->imageName_ = imageName;
    b->imageView_ = platform::ImageView::create();
    // The icon ignores touches so that they reach the button itself.
    b->imageView_->setUserInteractionEnabled(false);
    b->addSubview(b->imageView_);
    b->showImage(true);
    // Must be set before setDefaultState, which paints the border and icon with it.
    b->defaultColor_ = uiColor(ColorConstants::menuButtonColor());
    b->setBorderWidth(1);
    b->setDefaultState();
    return b;
}

void MapButton::showImage(bool asTemplate) {
    auto image = platform::Image::named(imageName_);
    // A template image is drawn in the tint colour, which lets the state methods recolour the
    // icon; otherwise it keeps its own colours.
    if (image && asTemplate) image = image->withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate);
    imageView_->setImage(image);
    setNeedsLayout();
}

void MapButton::changeImageWith(const std::string& imageName) {
    imageName_ = imageName;
    showImage(true);
}

void MapButton::setIsSecondary(bool v) {
    isSecondary_ = v;
    updateColor();
}

void MapButton::setIsDisabled(bool v) {
    // The callback runs only on a real change, and after the flag and colours are updated, so it
    // sees the new state.
    const bool changed = v != isDisabled_;
    isDisabled_ = v;
    updateColor();
    if (changed && onDisabledChange_) onDisabledChange_(*this);
}

void MapButton::updateColor() {
    // Disabled wins over secondary, and secondary over the menu colour.
    if (isDisabled_) defaultColor_ = platform::Color(189 / 255.0, 189 / 255.0, 189 / 255.0, 1);
    else if (isSecondary_) defaultColor_ = platform::Color::whiteColor();
    else defaultColor_ = uiColor(ColorConstants::menuButtonColor());
    // An active button keeps its look for now; the new colour appears when it next returns to the
    // default state.
    if (!isActive_) {
        setDefaultState();
        setNeedsDisplay();
    }
}

// Changes the look only, as setActiveState does; isActive_ is left alone, so a press can preview
// the active look.
void MapButton::setDefaultState() {
    setBorderColor(defaultColor_);
    setBackgroundColor(platform::Color::clearColor());
    imageView_->setTintColor(defaultColor_);
    setNeedsDisplay();
}

void MapButton::setActiveState() {
    setBorderColor(platform::Color::whiteColor());
    setBackgroundColor(uiColor(ColorConstants::skyvelaRed()));
    imageView_->setTintColor(platform::Color::whiteColor());
    setNeedsDisplay();
}

void MapButton::activate() {
    if (isActive_) return;
    isActive_ = true;
    animateButton();
}

void MapButton::deactivate() {
    if (!isActive_) {
        // A spinner shown on an inactive button (a search started by the program) goes too.
        if (spinner_) showSpinner(false);
        return;
    }
    // The flag is cleared first: the spinner removal does nothing while the button is active, and
    // the animation reads the flag to choose the colours.
    isActive_ = false;
    removeSpinnerIfNecessary();
    animateButton();
    if (auto d = delegate_.lock()) d->mapButtonDidDeactivate(*this);
}

// Unlike deactivate, this does not tell the delegate when the button goes inactive. When it goes
// active, a spinner already shown stays.
void MapButton::toggleState() {
    isActive_ = !isActive_;
    removeSpinnerIfNecessary();
    animateButton();
}

void MapButton::animateButton() {
    // The animation blocks hold the button weakly, so a pending pulse does not keep it alive. The
    // first half shrinks the icon to half size and switches the colours; the second restores the
    // size.
    std::weak_ptr<MapButton> weak = sharedAs<MapButton>();
    platform::View::animate(kPulse, [weak] {
        if (auto b = weak.lock()) {
            b->imageView_->setTransform(platform::AffineTransform::scale(0.5, 0.5));
            if (b->isActive_) b->setActiveState();
            else b->setDefaultState();
        }
    }, [weak](bool) {
        auto b = weak.lock();
        if (!b) return;
        platform::View::animate(kPulse, [b] { b->imageView_->setTransform(platform::AffineTransform()); });
    });
}

void MapButton::showSpinner(bool show) {
    // A repeated call to show reuses the existing spinner instead of adding a second one.
    if (show && !spinner_) {
        spinner_ = platform::ActivityIndicatorView::create(platform::ActivityIndicatorStyle::Medium);
        spinner_->setColor(platform::Color::whiteColor());
        placeSpinner();
        spinner_->setUserInteractionEnabled(false);
        spinner_->setTintColor(imageView_->tintColor());  // tinted like the icon
        addSubview(spinner_);
    }
    if (show) {
        spinner_->startAnimating();
    } else if (spinner_) {
        spinner_->stopAnimating();
        spinner_->removeFromSuperview();
        spinner_.reset();
    }
    // Icon and spinner take turns. Hiding without a spinner still brings the icon back.
    imageView_->setHidden(show);
}

void MapButton::removeSpinnerIfNecessary() {
    // A spinner stays as long as the button is active; showSpinner(false) removes it in either
    // state.
    if (isActive_ || !spinner_) return;
    spinner_->stopAnimating();
    spinner_->removeFromSuperview();
    spinner_.reset();
    imageView_->setHidden(false);
}

void MapButton::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    platform::Control::touchesBegan(touches, event);
    // Only a preview of the active look; the end or cancelling of the touch settles it.
    if (!isDisabled_) setActiveState();
}

void MapButton::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    if (!isDisabled_) {
        bool inside = false;
        // With several touches, one ending inside the button is enough to toggle it, and they
        // toggle it once.
        for (const auto& t : touches) inside = inside || pointInside(t->locationInView(this), &event);
        // Released outside, an inactive button drops the preview; an active one already has the
        // right look.
        if (inside) toggleState();
        else if (!isActive_) setDefaultState();
    }
    // The actions see the state after the toggle.
    platform::Control::touchesEnded(touches, event);
}

void MapButton::touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) {
    platform::Control::touchesCancelled(touches, event);
    if (!isActive_) setDefaultState();
}

void MapButton::setFrame(const platform::Rect& f) {
    platform::Control::setFrame(f);
    // Half the shorter side: 44 × 44 gives radius 22, a circle, and 60 × 40 gives 20, a capsule.
    setCornerRadius(std::min(f.size.width, f.size.height) / 2);
}

void MapButton::placeSpinner() {
    if (!spinner_) return;
    const auto s = bounds().size;
    // Centres a 21-point square: in a button 44 wide its left edge is at 22 − 10.5 = 11.5.
    spinner_->setFrame({s.width * 0.5 - 10.5, s.height * 0.5 - 10.5, 21, 21});
}

void MapButton::layoutSubviews() {
    platform::Control::layoutSubviews();
    // The button may be laid out after its spinner was shown: the spinner stays in its middle.
    placeSpinner();
    auto image = imageView_->image();
    if (!image) return;
    const auto s = image->size();
    const auto b = bounds().size;
    // The icon's place at full scale, whatever the pulse is doing: a 24-point image in a 44-point
    // button starts at 10.
    imageViewFrame_ = {b.width / 2 - s.width / 2, b.height / 2 - s.height / 2, s.width, s.height};
    // Bounds and centre, not the frame: a layout during the icon's pulse (a scale transform) must
    // still size the icon.
    imageView_->setBounds({0, 0, s.width, s.height});
    imageView_->setCenter({b.width / 2, b.height / 2});
}

// ---- Layers button ------------------------------------------------------------------------------------

std::shared_ptr<MapLayersButton> MapLayersButton::create(const std::string& imageName) {
    auto b = platform::makeShared<MapLayersButton>(platform::Rect{});
    b->imageName_ = imageName;
    b->imageView_ = platform::ImageView::create();
    b->imageView_->setUserInteractionEnabled(false);
    b->addSubview(b->imageView_);
    // Not a template, so the image keeps its own colours instead of the tint.
    b->showImage(false);
    b->defaultColor_ = platform::Color::whiteColor();
    b->dismissesBarOnTap_ = false;
    b->setBorderWidth(0);
    b->setBackgroundColor(platform::Color::whiteColor());
    return b;
}

// ---- More button and its cross -----------------------------------------------------------------------

void SVCrossView::setFrame(const platform::Rect& f) {
    platform::View::setFrame(f);
    // Length of one arm from the centre, so the whole cross spans a quarter of the width: 40 wide
    // gives arms of 5. draw relies on this value.
    crossWidth_ = f.size.width * 0.25 * 0.5;
}

void SVCrossView::draw(platform::GraphicsContext& ctx, const platform::Rect&) {
    const platform::Rect r = bounds();
    ctx.setFillColor(platform::Color::whiteColor());
    // The disc is filled first because the cross is drawn on top of it.
    ctx.fillEllipse(r);
    ctx.setLineCap(platform::LineCap::Round);
    ctx.setLineWidth(2);
    ctx.setStrokeColor(uiColor(ColorConstants::menuBackgroundColor()));
    const double mx = r.origin.x + r.size.width / 2, my = r.origin.y + r.size.height / 2;
    ctx.strokeLine({mx - crossWidth_, my}, {mx + crossWidth_, my});
    ctx.strokeLine({mx, my - crossWidth_}, {mx, my + crossWidth_});
}

std::shared_ptr<MapMoreButton> MapMoreButton::create() {
    auto b = platform::makeShared<MapMoreButton>(platform::Rect{});
    b->cross_ = SVCrossView::create();
    b->cross_->setUserInteractionEnabled(false);
    b->addSubview(b->cross_);
    return b;
}

void MapMoreButton::setFrame(const platform::Rect& f) {
    platform::Control::setFrame(f);
    // The cross may not exist yet, hence the null check. It is sized once, while its frame is
    // still empty; later frames leave it as it is, so a rotated cross is not resized.
    if (cross_ && cross_->frame().size.width == 0 && cross_->frame().size.height == 0) cross_->setFrame(bounds());
}

void MapMoreButton::rotateCross(bool open) {
    // An eighth of a turn (π/4, 45°) makes the plus an ×; the identity transform turns it back.
    cross_->setTransform(open ? platform::AffineTransform::rotation(0.7853981633974483) : platform::AffineTransform());
}

}  // namespace skyvela
