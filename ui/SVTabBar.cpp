/*
 * Draws and runs a bottom bar of tappable items with count badges. An item turns raw touches into
 * began, ended and cancelled actions, posted to the main clock rather than run inside the touch
 * handler. The bar wires the ended action to selection and the cancelled one to deselection, then
 * reports a new selection to its delegate. Layout decides which items fit and hides the rest, and
 * the More sheet is built from those hidden flags, so it reflects the latest layout pass. Bar and
 * items refer to each other's callbacks through weak pointers, so a late callback finds nothing to
 * act on.
 */
#include "ui/SVTabBar.h"

#include <algorithm>
#include <cmath>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/Window.h"
#include "ui/DevicePlatform.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::Color;
using platform::Rect;

// --- Badge ------------------------------------------------------------------------------------

SVBadgeLayer::SVBadgeLayer(const Rect& itemBounds, std::string count)
    : platform::View({itemBounds.size.width - 3, 3, 14, 14}), count_(std::move(count)) {
    // Keeps the badge out of hit testing, so a touch on the circle belongs to what lies beneath
    // it.
    setUserInteractionEnabled(false);
}

// The redraw request is needed because draw() paints the stored string itself; no label would pick
// up the new text.
void SVBadgeLayer::setCountString(const std::string& text) {
    count_ = text;
    setNeedsDisplay();
}

void SVBadgeLayer::draw(platform::GraphicsContext& ctx, const Rect&) {
    const Rect b = bounds();
    ctx.setFillColor(Color::redColor());
    ctx.beginPath();
    ctx.addEllipseInRect(b);
    ctx.fillPath();
    // The text box starts one point below the circle's top and is as wide as the circle. A count
    // too wide for 14 points is clipped instead of ending in an ellipsis.
    platform::drawText(ctx, count_, Rect(0, 1, b.size.width, b.size.height), platform::Font::systemFont(12),
                       Color::whiteColor(), platform::TextAlignment::Center, platform::LineBreakMode::Clip);
}

// --- Item -------------------------------------------------------------------------------------

SVTabBarItem::SVTabBarItem(std::optional<std::string> imageName, long tag, std::optional<std::string> title)
    : platform::View(platform::Rect{}), imageName_(std::move(imageName)), initialTitle_(std::move(title)),
      normalColor_(uiColor(ColorConstants::menuTextButtonColor())), activeColor_(uiColor(ColorConstants::skyvelaYellow())) {
    setTag(tag);
}

SVTabBarItem::~SVTabBarItem() {
    // The timer's callback holds the item weakly, so a late firing would do nothing, but the timer
    // would still be scheduled on the main run loop.
    if (touchTimer_) touchTimer_->invalidate();
}

void SVTabBarItem::setUp() {
    setBackgroundColor(Color::clearColor());
    // The label is created even without a title, because applyColor, setIsActive and
    // layoutSubviews use it without a null check.
    titleLabel_ = platform::Label::create();
    addSubview(titleLabel_);
    if (imageName_) {
        auto image = platform::Image::named(*imageName_);
        // Template rendering makes the icon take the image view's tint colour, which is how
        // applyColor recolours it.
        if (image) image = image->withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate);
        imageView_ = platform::ImageView::create(image);
        imageView_->setContentMode(platform::ContentMode::Center);
        imageView_->setTintColor(normalColor_);
        addSubview(imageView_);
    }
    if (initialTitle_) {
        const bool withImage = imageName_.has_value();
        titleLabel_->setBackgroundColor(Color::clearColor());
        titleLabel_->setFont(platform::Font::boldSystemFont(withImage ? 10 : 15));
        titleLabel_->setAdjustsFontSizeToFitWidth(true);
        // Both factors stop shrinking at 8 points: 10 × 0.8 under an icon, 15 × 8/15 for a title
        // alone.
        titleLabel_->setMinimumScaleFactor(withImage ? 0.8 : 8.0 / 15.0);
        titleLabel_->setTextColor(normalColor_);
        titleLabel_->setShadowColor(Color::clearColor());
        titleLabel_->setTextAlignment(platform::TextAlignment::Center);
        titleLabel_->setText(*initialTitle_);
    }
}

// Changes the look without touching active_, so a pressed item can be highlighted before it is
// selected.
void SVTabBarItem::applyColor(const Color& c) {
    titleLabel_->setTextColor(c);
    if (imageView_) imageView_->setTintColor(c);
}

void SVTabBarItem::setIsActive(bool active) {
    active_ = active;
    applyColor(active ? activeColor_ : normalColor_);
    titleLabel_->setHidden(titleLabel_->text().empty());
    if (imageView_) imageView_->setNeedsDisplay();
}

// The badge view is created once and reused. Zero takes it off the item but keeps both the view
// and the stored value, so a later nonzero count only updates the text and adds it back.
void SVTabBarItem::setBadgeValue(long value) {
    if (!badgeValue_ || *badgeValue_ != value) badgeValue_ = value;
    const std::string text = std::to_string(value);
    if (!badgeLayer_) badgeLayer_ = SVBadgeLayer::create(bounds(), text);
    if (value == 0) {
        badgeLayer_->removeFromSuperview();
        return;
    }
    badgeLayer_->setCountString(text);
    if (badgeLayer_->superview() != this) addSubview(badgeLayer_);
}

void SVTabBarItem::setTouchBeganTarget(std::weak_ptr<void> target, Action action) {
    began_ = {std::move(target), std::move(action), true};
}
void SVTabBarItem::setTouchCancelledTarget(std::weak_ptr<void> target, Action action) {
    cancelled_ = {std::move(target), std::move(action), true};
}
void SVTabBarItem::setTouchEndTarget(std::weak_ptr<void> target, Action action) {
    ended_ = {std::move(target), std::move(action), true};
}

// The target serves purely as a lifetime token: the action receives the item, not the target. It
// is checked here and again when the posted block runs, since it may die in between. The block
// copies the action, so setting a new one meanwhile does not alter a call already posted.
void SVTabBarItem::perform(const TargetAction& ta) {
    if (!ta.set || !ta.action || ta.target.expired()) return;
    std::weak_ptr<SVTabBarItem> weakSelf = sharedAs<SVTabBarItem>();
    std::weak_ptr<void> target = ta.target;
    Action action = ta.action;
    platform::main_clock::post([weakSelf, target, action] {
        auto self = weakSelf.lock();
        if (self && !target.expired()) action(*self);
    });
}

void SVTabBarItem::stopTimer() {
    if (touchTimer_) touchTimer_->invalidate();
    touchTimer_.reset();
}

// True while the More item's icon carries a transform. In that state a touch starts no hold timer,
// and a cancelled touch leaves the active colour in place.
bool SVTabBarItem::moreIconTransformed() const {
    return tag() == SVTabBar::kMoreTag && imageView_ && !imageView_->transform().isIdentity();
}

void SVTabBarItem::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    applyColor(activeColor_);
    platform::View::touchesBegan(touches, event);
    // A new touch drops the previous countdown, so at most one hold timer is pending per item.
    stopTimer();
    if (!moreIconTransformed()) {
        std::weak_ptr<SVTabBarItem> weakSelf = sharedAs<SVTabBarItem>();
        touchTimer_ = platform::RunLoop::main().scheduleTimer(kHoldDuration, false, [weakSelf](platform::Timer&) {
            if (auto self = weakSelf.lock()) {
                // Cleared before activation, so hasPendingTouchTimer() is already false when
                // setIsActive runs, including in an override.
                self->touchTimer_.reset();
                self->setIsActive(true);
            }
        });
    }
    perform(began_);
}

void SVTabBarItem::touchesMoved(const platform::TouchSet& touches, const platform::Event& event) {
    // Movement ends the hold countdown; the touch can still select the item if it is lifted
    // inside.
    stopTimer();
    platform::View::touchesMoved(touches, event);
}

void SVTabBarItem::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    stopTimer();
    platform::View::touchesEnded(touches, event);
    // Only the first touch decides. Lifted inside, the item keeps its highlight until the posted
    // ended action settles its state; lifted outside, it takes the same path as a system
    // cancellation.
    if (!touches.empty() && bounds().contains(touches.front()->locationInView(this))) {
        perform(ended_);
    } else {
        touchesCancelled(touches, event);
    }
}

void SVTabBarItem::touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) {
    stopTimer();
    applyColor(moreIconTransformed() ? activeColor_ : normalColor_);
    platform::View::touchesCancelled(touches, event);
    perform(cancelled_);
}

void SVTabBarItem::layoutSubviews() {
    const Rect b = bounds();
    if (!imageName_) {
        // A title without an icon fills the height with 10-point side margins; the clamp keeps the
        // width from going negative on items narrower than 20 points.
        titleLabel_->setFrame({10, 0, std::max(0.0, b.size.width - 20), b.size.height});
        return;
    }
    if (titleLabel_->text().empty()) return;
    const platform::Size measured = platform::measureText(titleLabel_->text(), platform::Font::boldSystemFont(10));
    const double th = std::ceil(measured.height);
    const double tw = std::min(std::ceil(measured.width), b.size.width - 6);
    // The title sits 2 points above the bottom and the icon is centred in the space over it,
    // shifted down by 2. With a 49-point item, a 12-point title and a 24-point icon, the title
    // starts at 35 and the icon at trunc((35 - 24) / 2 + 2) = 7, ending at 31.
    const double ty = std::trunc(b.size.height) - th - 2;
    titleLabel_->setFrame(Rect(std::floor((b.size.width - tw) / 2), ty, tw, th).integral());
    if (imageView_) {
        const platform::Size is = imageView_->image() ? imageView_->image()->size() : platform::Size{0, 0};
        const double iw = std::ceil(is.width), ih = std::ceil(is.height);
        const double x = std::floor(std::trunc(b.size.width - iw) / 2);
        const double y = std::trunc((ty - ih) / 2 + 2);
        imageView_->setFrame({x, y, iw, ih});
    }
}

// --- Bar --------------------------------------------------------------------------------------

SVTabBar::SVTabBar(Rect frame) : platform::View(frame) {}

void SVTabBar::setUp() {
    setBackgroundColor(uiColor(ColorConstants::menuBackgroundColor()));
    setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleTopMargin);
    maxButtons_ = maxButtonsForCurrentOrientation();
}

// Asks the root screen for its inset only if its view is already loaded, so measuring does not
// force a load. Without a key window the result is 49; with a bottom inset of 34 it is 83.
double SVTabBar::defaultHeight() {
    double inset = 0;
    if (platform::Window* w = platform::Application::shared().keyWindow()) {
        if (auto root = w->rootViewController(); root && root->isViewLoaded()) inset = root->view()->safeAreaInsets().bottom;
        else inset = w->safeAreaInsets().bottom;
    }
    return kItemHeight + inset;
}

// The portrait limit equals kMoreThreshold, so whenever items overflow, setItems has already made
// a More item. The 100 for big screens works as "no limit" for bars of ordinary length.
unsigned long SVTabBar::maxButtonsForCurrentOrientation() {
    if (DevicePlatform::hasBigScreen()) return 100;
    return DevicePlatform::isPortrait() ? 6 : 8;
}

void SVTabBar::wire(const std::shared_ptr<SVTabBarItem>& item) {
    // The items are owned by the bar and own these closures, so a strong pointer here would form a
    // cycle that keeps the bar alive.
    std::weak_ptr<SVTabBar> weakBar = sharedAs<SVTabBar>();
    item->setUserInteractionEnabled(true);
    item->setTouchEndTarget(weakBar, [weakBar](SVTabBarItem& it) {
        if (auto bar = weakBar.lock()) bar->didSelectTabBarItem(it);
    });
    item->setTouchCancelledTarget(weakBar, [weakBar](SVTabBarItem&) {
        if (auto bar = weakBar.lock()) bar->unselectTabBarItems();
    });
    addSubview(item);
}

void SVTabBar::setItems(std::vector<std::shared_ptr<SVTabBarItem>> items) {
    // Old views leave the hierarchy before the list is replaced, as the list is what names them.
    for (auto& item : items_) item->removeFromSuperview();
    if (moreButton_) moreButton_->removeFromSuperview();
    items_ = std::move(items);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        items_[i]->setIndex(static_cast<int>(i));
        wire(items_[i]);
    }
    // More stays outside items_: it gets no index, and loops over the items, such as
    // unselectTabBarItems, do not reach it.
    if (items_.size() > kMoreThreshold) {
        moreButton_ = SVTabBarItem::create(std::string("tabMore"), kMoreTag, platform::localizedString("tab_more", "Common"));
        wire(moreButton_);
    }
    setNeedsLayout();
}

// Selection from code: it does not notify the delegate, unlike a tap. Passing null clears the
// active item.
void SVTabBar::setActiveItem(std::shared_ptr<SVTabBarItem> item) {
    if (item == activeItem_) return;
    if (activeItem_) activeItem_->setIsActive(false);
    if (item) item->setIsActive(true);
    activeItem_ = std::move(item);
}

void SVTabBar::didSelectTabBarItem(SVTabBarItem& item) {
    // Both tag and identity are checked, so an ordinary item that happens to have tag -1 is still
    // selected normally. More never becomes the active item.
    if (item.tag() == kMoreTag && moreButton_.get() == &item) {
        if (auto d = delegate()) d->tabBarDidTapMoreButton(*this);
        return;
    }
    if (activeItem_.get() == &item) return;
    for (auto& it : items_) it->setIsActive(false);
    auto shared = item.sharedAs<SVTabBarItem>();
    // Stored before the delegate is called, so a delegate that reads activeItem() sees the new
    // selection.
    activeItem_ = shared;
    item.setIsActive(true);
    item.setNeedsDisplay();
    if (auto d = delegate()) d->tabBarDidSelectItem(*this, item);
}

void SVTabBar::unselectTabBarItems() {
    for (auto& it : items_) it->setIsActive(false);
}

void SVTabBar::showMoreMenu(platform::ViewController& presenter) {
    auto sheet = platform::AlertController::create(std::nullopt, std::nullopt, platform::AlertControllerStyle::ActionSheet);
    std::weak_ptr<SVTabBar> weakBar = sharedAs<SVTabBar>();
    for (auto& item : items_) {
        // Hidden here means left out by the last layout. With 8 items and room for 6, the bar
        // shows items 0 to 4 and More, and the sheet offers items 5 to 7.
        if (!item->isHidden()) continue;
        std::weak_ptr<SVTabBarItem> weakItem = item;
        sheet->addAction(platform::AlertAction::create(item->titleLabel()->text(), platform::AlertActionStyle::Default,
                                                       [weakBar, weakItem](platform::AlertAction&) {
                                                           auto bar = weakBar.lock();
                                                           auto it = weakItem.lock();
                                                           // A choice from the sheet follows the same path as a
                                                           // tap, including the check for an already active
                                                           // item and the delegate call.
                                                           if (bar && it) bar->didSelectTabBarItem(*it);
                                                       }));
    }
    sheet->addAction(platform::AlertAction::create(platform::localizedString("button_cancel", "Common"),
                                                   platform::AlertActionStyle::Cancel));
    std::weak_ptr<SVTabBarItem> weakMore = moreButton_;
    // The tap left More in its active colour; it returns to normal once the sheet has been
    // presented.
    presenter.presentViewController(sheet, true, [weakMore] {
        if (auto more = weakMore.lock()) more->setIsActive(false);
    });
}

Rect SVTabBar::popoverRectForMenuItem(const SVTabBarItem& item, const platform::View& view) const {
    return item.convertRect(item.bounds(), &view);
}

void SVTabBar::setFrame(const Rect& frame) {
    platform::View::setFrame(frame);
    setNeedsDisplay();
}

void SVTabBar::fitToBottomSafeArea() {
    platform::View* container = superview();
    platform::Window* w = window();
    // A hidden or transformed bar is left alone, since its frame does not describe a resting
    // position at the bottom.
    if (!container || !w || isHidden() || !transform().isIdentity()) return;
    const Rect f = frame();
    if (f.height() < kItemHeight - 0.5 || std::abs(f.maxY() - container->bounds().maxY()) > 0.5) return;
    // The superview's bottom edge may lie above the window's, and then the bottom inset does not
    // concern this bar.
    if (std::abs(convertRect(bounds(), w).maxY() - w->bounds().maxY()) > 0.5) return;
    // A bar of 83 points turned to an orientation with a bottom inset of 21 gets h = 70 and grow =
    // -13. Its top moves down by 13, a stretching neighbour gains 13 points of height, and one
    // with a flexible top margin moves down by 13.
    const double h = kItemHeight + w->windowSafeAreaInsets().bottom;
    const double grow = h - f.height();
    // Also ends the work on the next layout pass: once the height fits, the frame is not set
    // again.
    if (std::abs(grow) < 0.5) return;
    setFrame(Rect(f.x(), f.maxY() - h, f.width(), h));
    using platform::AutoresizingMask;
    for (const auto& v : container->subviews()) {
        if (v.get() == this || !v->transform().isIdentity()) continue;
        // Neighbours are compared with f, the frame from before the change, because they still
        // rest on the old top edge. Those with no horizontal overlap are skipped.
        const Rect r = v->frame();
        // Resting on the bar: its bottom edge at the bar's old top (a point under it at most).
        if (std::abs(r.maxY() - f.minY()) > 1.5 || r.maxX() <= f.minX() || r.minX() >= f.maxX()) continue;
        // Stretching is tested first, so a view with both flexible height and flexible top margin
        // is resized and keeps its top edge.
        if (v->autoresizingMask() & AutoresizingMask::FlexibleHeight)
            v->setFrame(Rect(r.x(), r.y(), r.width(), std::max(0.0, r.height() - grow)));
        else if (v->autoresizingMask() & AutoresizingMask::FlexibleTopMargin)
            v->setFrame(Rect(r.x(), r.y() - grow, r.width(), r.height()));
    }
}

void SVTabBar::layoutSubviews() {
    // Must come first, because it may change the bar's frame, and the limits and widths below
    // should be worked out for the final one.
    fitToBottomSafeArea();
    maxButtons_ = maxButtonsForCurrentOrientation();
    const std::size_t n = items_.size();
    if (moreButton_) moreButton_->setHidden(maxButtons_ >= n);
    // Hiding everything first means the loop below has only to reveal what fits; whatever stays
    // hidden becomes the More sheet's content.
    for (auto& item : items_) item->setHidden(true);
    const std::size_t shown = std::min<std::size_t>(n, maxButtons_);
    if (shown == 0) return;
    // The items share the width between the notch and the rounded corners of a phone held sideways.
    const platform::EdgeInsets safe = safeAreaInsets();
    const double left = safe.left, width = std::max(0.0, bounds().size.width - safe.left - safe.right);
    // Rounded down to whole points, with the remainder left at the right: 750 usable points for 8
    // items give 93 each and 6 spare.
    const double w = std::floor(width / static_cast<double>(shown));
    for (std::size_t i = 0; i < shown; ++i) {
        // On overflow the last slot goes to More, so one item fewer than the limit is shown
        // directly.
        const bool more = n > maxButtons_ && i == shown - 1;
        const auto& item = more ? moreButton_ : items_[i];
        if (!item) continue;
        // Items keep their 49-point height at the top of the bar, leaving the band over the home
        // indicator empty.
        item->setFrame({left + static_cast<double>(i) * w, 0, w, kItemHeight});
        item->setHidden(false);
    }
}

void SVTabBar::hangPopoverFromItem(platform::ViewController& controller, const SVTabBarItem& item,
                                   const std::shared_ptr<platform::View>& view) const {
    // The style is set before the popover controller is requested, because a controller provides
    // one only for popover presentation.
    controller.setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
    if (auto* popover = controller.popoverPresentationController(); popover && view) {
        popover->setSourceView(view);
        popover->setSourceRect(popoverRectForMenuItem(item, *view));
        // An arrow pointing down places the popover above the item, where the screen has room.
        popover->setPermittedArrowDirections(platform::PopoverArrowDirection::Down);
    }
}

}  // namespace skyvela
