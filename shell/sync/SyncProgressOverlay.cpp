/*
 * Covers a view with a box that reports a running job and keeps it up for a minimum time. setUp
 * builds the parts hidden; show notes the time, and hide either finishes at once or leaves the
 * rest to the main clock. Finishing also takes the overlay out of its superview. Layout and
 * drawing both use boxRect, so the contents and the box follow the same text size.
 */
#include "shell/sync/SyncProgressOverlay.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"
#include "platform/ui/MainClock.h"

namespace skyvela {

std::shared_ptr<SyncProgressOverlay> SyncProgressOverlay::create(const std::shared_ptr<platform::View>& over) {
    auto overlay = platform::makeShared<SyncProgressOverlay>(over ? over->bounds() : platform::Rect{});
    if (over) over->addSubview(overlay);
    return overlay;
}

// A delayed hide is registered under this address, so it is cancelled before the address goes
// stale.
SyncProgressOverlay::~SyncProgressOverlay() { platform::main_clock::cancel(this); }

void SyncProgressOverlay::setUp() {
    platform::View::setUp();
    setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    setHidden(true);
    spinner_ = platform::ActivityIndicatorView::create(platform::ActivityIndicatorStyle::Large);
    spinner_->setColor(platform::Color(1, 1, 1));
    addSubview(spinner_);
    progress_ = platform::ProgressView::create();
    progress_->setProgressTintColor(platform::Color(1, 1, 1));
    progress_->setTrackTintColor(platform::Color(1, 1, 1, 0.25));
    addSubview(progress_);
    label_ = platform::Label::create();
    label_->setTextColor(platform::Color(1, 1, 1));
    label_->setFont(platform::Font::boldSystemFont(15));
    label_->setTextAlignment(platform::TextAlignment::Center);
    label_->setNumberOfLines(0);
    addSubview(label_);
    // Comes last because setMode uses both the spinner and the bar.
    setMode(Mode::Indeterminate);
}

void SyncProgressOverlay::setMode(Mode m) {
    mode_ = m;
    spinner_->setHidden(m != Mode::Indeterminate);
    progress_->setHidden(m != Mode::Determinate);
    setNeedsLayout();
}

void SyncProgressOverlay::setLabelText(const std::string& text) {
    label_->setText(text);
    setNeedsLayout();
}

platform::Rect SyncProgressOverlay::boxRect() const {
    const platform::Rect b = bounds();
    // In a view 320 wide the text may take min(240, 220) = 220 points, which gives a box of at
    // most 260.
    const double textWidth = std::min(b.width() - 80, 220.0);
    const platform::Size text = label_->sizeThatFits({textWidth, 1000});
    const double w = std::max(kMinSize, std::min(text.width, textWidth) + 40);
    // Top margin, spinner, gap, text and bottom margin: 89 points plus the text. A text 18 high
    // gives 107, raised to 120; one 54 high gives 143.
    const double h = std::max(kMinSize, 20 + 37 + 12 + text.height + 20);
    return {(b.width() - w) / 2, (b.height() - h) / 2, w, h};
}

void SyncProgressOverlay::layoutSubviews() {
    platform::View::layoutSubviews();
    const platform::Rect box = boxRect();
    // 18.5 is half the spinner's 37. The label starts at 69 = 20 + 37 + 12 and gives up 89 in
    // height, which leaves 20 below it.
    spinner_->setFrame({box.midX() - 18.5, box.minY() + 20, 37, 37});
    progress_->setFrame({box.minX() + 16, box.minY() + 36, box.width() - 32, 4});
    label_->setFrame({box.minX() + 10, box.minY() + 69, box.width() - 20, box.height() - 89});
}

void SyncProgressOverlay::draw(platform::GraphicsContext& ctx, const platform::Rect&) {
    ctx.setFillColor(platform::Color(0, 0, 0, 0.8));
    ctx.fill(platform::Path::roundedRect(boxRect(), 10));
}

void SyncProgressOverlay::show() {
    showing_ = true;
    shownAt_ = platform::main_clock::now();
    setHidden(false);
    // The spinner is started only here, so the mode has to be set before show.
    if (mode_ == Mode::Indeterminate) spinner_->startAnimating();
    if (superview()) superview()->bringSubviewToFront(this);
}

void SyncProgressOverlay::hide() {
    if (!showing_) return;
    showing_ = false;
    // Shown at 10.0 and hidden at 10.3, it has 0.7 seconds left; hidden at 12.0, it has -1.0 and
    // goes at once.
    const double left = kMinShowTime - (platform::main_clock::now() - shownAt_);
    // The view it covers keeps it until then; the pending hide never owns it.
    std::weak_ptr<SyncProgressOverlay> weak = sharedAs<SyncProgressOverlay>();
    auto finish = [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->spinner_->stopAnimating();
        self->setHidden(true);
        // This may drop the view's reference, the last one besides self, which keeps the object
        // alive to the end of the closure.
        self->removeFromSuperview();
    };
    if (left > 0)
        platform::main_clock::after(this, left, finish);
    else
        finish();
}

}  // namespace skyvela
