#include "ui/LocationNotesView.h"

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Touch.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::AutoresizingMask;
using platform::Rect;

void LocationNotesViewInternal::setUp() {
    platform::TextView::setUp();
    setAutoresizingMask(AutoresizingMask::FlexibleSize);
    platform::TextView::setEditable(false);
    setScrollEnabled(true);
    setDataDetectorTypes(platform::TextView::DetectAll);
    setFont(platform::Font::systemFont(15));
    setTextColor(platform::Color::whiteColor());
    setBackgroundColor(uiColor(ColorConstants::panelColor()));
    setShowsHorizontalScrollIndicator(false);
    setTintColor(uiColor(ColorConstants::skyvelaBlue()));
    placeholder_ = platform::localizedString("location_notes_placeholder", "Common");
    placeholderColor_ = uiColor(ColorConstants::menuTextButtonColor());
    shouldDrawPlaceholder_ = false;
    updateShouldDrawPlaceholder();
}

void LocationNotesViewInternal::setEditableNotes(bool editable) {
    platform::TextView::setEditable(editable);
    updateShouldDrawPlaceholder();
    setTextColor(platform::Color::whiteColor());
}

void LocationNotesViewInternal::setNotesText(const std::string& text) {
    platform::TextView::setText(text);
    updateShouldDrawPlaceholder();
}

void LocationNotesViewInternal::updateShouldDrawPlaceholder() {
    const bool before = shouldDrawPlaceholder_;
    shouldDrawPlaceholder_ = !isEditable() && !placeholder_.empty() && text().empty();
    if (before != shouldDrawPlaceholder_) setNeedsDisplay();
}

Rect LocationNotesViewInternal::placeholderRect() const {
    const auto font = platform::Font::italicSystemFont(this->font().pointSize());
    const auto size = platform::measureText(placeholder_, font);
    return Rect{kPlaceholderInset, kPlaceholderInset, size.width, size.height};
}

void LocationNotesViewInternal::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    if (touches.empty() || touches.front()->tapCount() != 1 || isEditable()) {
        platform::TextView::touchesEnded(touches, event);
        return;
    }
    // A tap on a detected link opens it; anywhere else it starts editing.
    const platform::Point p = touches.front()->locationInView(this);
    const auto inset = textContainerInset();
    platform::TextLayoutOptions o;
    o.width = std::max(1.0, bounds().width() - inset.left - inset.right);
    o.alignment = textAlignment();
    platform::TextLayout layout(text(), font(), textColor(), o);
    if (auto index = layout.characterIndexAt({p.x - inset.left, p.y - inset.top})) {
        for (const auto& link : detectedLinks())
            if (*index >= link.start && *index < link.start + link.length) {
                platform::TextView::touchesEnded(touches, event);
                return;
            }
    }
    shouldDrawPlaceholder_ = false;
    setEditableNotes(true);
    becomeFirstResponder();
    setNeedsDisplay();
}

void LocationNotesViewInternal::layoutSubviews() {
    platform::TextView::layoutSubviews();
    setNeedsDisplay();
}

void LocationNotesViewInternal::draw(platform::GraphicsContext& ctx, const Rect& rect) {
    platform::TextView::draw(ctx, rect);
    if (!shouldDrawPlaceholder_) return;
    const auto font = platform::Font::italicSystemFont(this->font().pointSize());
    const Rect r = placeholderRect();
    platform::drawText(ctx, placeholder_, platform::Point{r.x(), r.y()}, font, placeholderColor_);
}

void LocationNotesView::setUp() {
    setAutoresizingMask(AutoresizingMask::FlexibleSize);
    setBackgroundColor(uiColor(ColorConstants::panelColor()));
    const Rect f = frame();
    inner_ = LocationNotesViewInternal::create(Rect{10, 10, f.width() - 20, f.height() - 20});
    addSubview(inner_);
}

void LocationNotesView::layoutSubviews() {
    platform::View::layoutSubviews();
    const auto insets = safeAreaInsets();
    inner_->setFrame(Rect{insets.left + 10, 10, bounds().width() - 20 - insets.left - insets.right, bounds().height() - 20});
    addSubview(inner_);
}

void LocationNotesView::scrollToEnd() {
    const double y = std::max(0.0, inner_->contentSize().height - inner_->bounds().height());
    inner_->setContentOffset({0, y});
}

}  // namespace skyvela
