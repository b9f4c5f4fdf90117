#include "platform/ui/Label.h"

#include <cmath>
#include <sstream>

#include "platform/graphics/GraphicsContext.h"

namespace platform {

Label::Label(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

std::shared_ptr<Label> Label::create(const std::string& text, Rect frame) {
    auto l = create(frame);
    l->setText(text);
    return l;
}

void Label::changed() {
    cache_.reset();
    setNeedsDisplay();
}

void Label::setText(const std::string& t) {
    if (t == text_ && !attributed_) return;
    text_ = t;
    attributed_.reset();
    changed();
}

void Label::setAttributedText(std::optional<AttributedString> t) {
    attributed_ = std::move(t);
    text_ = attributed_ ? attributed_->string() : std::string();
    changed();
}

void Label::setFont(const Font& f) {
    if (f == font_) return;
    font_ = f;
    changed();
}
void Label::setTextColor(const Color& c) {
    if (c == textColor_) return;
    textColor_ = c;
    changed();
}
void Label::setTextAlignment(TextAlignment a) { alignment_ = a; changed(); }
void Label::setNumberOfLines(int n) { lines_ = n < 0 ? 0 : n; changed(); }
void Label::setLineBreakMode(LineBreakMode m) { mode_ = m; changed(); }
void Label::setAdjustsFontSizeToFitWidth(bool a) { adjusts_ = a; changed(); }
void Label::setMinimumScaleFactor(double s) { minScale_ = s; changed(); }

TextLayout Label::layoutFor(Size box, bool dark) const {
    Color color = textColor_;
    if (highlighted_ && highlightedColor_) color = *highlightedColor_;
    if (!enabled_) color = color.withAlpha(color.alpha() * 0.45);
    Font f = font_;
    if (adjusts_ && minScale_ > 0 && minScale_ < 1 && box.width > 0 && !text_.empty()) {
        double size = fittingFontSize(text_, font_, box, minScale_, lines_ == 1 ? 1 : lines_, 0.5);
        if (size < font_.pointSize()) f = font_.withSize(size);
    }
    TextLayoutOptions o;
    o.width = box.width;
    o.height = lines_ == 1 ? 0 : box.height;
    o.numberOfLines = lines_;
    o.lineBreakMode = mode_;
    o.alignment = alignment_;
    o.lineSpacing = lineSpacing_;
    // The layout takes in only what the box can show: a long name costs no more than a short one.
    return attributed_ ? TextLayout(*attributed_, f, color, o, dark) : TextLayout(text_, f, color, o, dark);
}

double Label::displayedFontSize() const {
    if (!(adjusts_ && minScale_ > 0 && minScale_ < 1) || text_.empty()) return font_.pointSize();
    return fittingFontSize(text_, font_, bounds().size, minScale_, lines_ == 1 ? 1 : lines_, 0.5);
}

bool Label::isTruncated() const { return layoutFor(bounds().size, false).isTruncated(); }

Size Label::sizeThatFits(Size size) const {
    double width = size.width > 0 ? size.width : (maxLayoutWidth_ > 0 ? maxLayoutWidth_ : 0);
    if (text_.empty()) return {0, 0};
    TextLayoutOptions o;
    o.width = lines_ == 1 ? 0 : width;
    o.numberOfLines = lines_;
    o.lineBreakMode = lines_ == 1 ? LineBreakMode::Clip : LineBreakMode::WordWrap;
    o.lineSpacing = lineSpacing_;
    AttributedString s = attributed_ ? *attributed_ : AttributedString(text_);
    Size r = TextLayout(s, font_, textColor_, o).size();
    return {std::ceil(r.width), std::ceil(r.height)};
}

Size Label::intrinsicContentSize() const { return sizeThatFits({0, 0}); }

Rect Label::textRectForBounds(const Rect& b, int) const {
    TextLayout l = layoutFor(b.size, false);
    double h = std::min(l.size().height, b.height());
    return {b.x(), b.y() + (b.height() - l.size().height) / 2, b.width(), h};
}

void Label::drawTextInRect(GraphicsContext& ctx, const Rect& rect) {
    if (text_.empty()) return;
    bool dark = ctx.isDarkAppearance();
    Color color = textColor_;
    if (!cache_ || !(cache_->box == rect.size) || cache_->dark != dark || cache_->color != color || highlighted_) {
        auto layout = std::make_shared<TextLayout>(layoutFor(rect.size, dark));
        cache_ = Cache{rect.size, dark, color, layout, 0};
    }
    const TextLayout& l = *cache_->layout;
    // Centred vertically, as the platform's labels are (a text taller than the label overflows
    // both edges and is clipped).
    double y = rect.y() + (rect.height() - l.size().height) / 2;
    if (shadowColor_) {
        ctx.saveGState();
        ctx.setShadow(shadowOffset_, 0, *shadowColor_);
        l.draw(ctx, {rect.x(), y});
        ctx.restoreGState();
        return;
    }
    l.draw(ctx, {rect.x(), y});
}

void Label::draw(GraphicsContext& ctx, const Rect&) {
    ctx.saveGState();
    ctx.clipToRect(bounds());
    drawTextInRect(ctx, bounds());
    ctx.restoreGState();
}

std::string Label::debugDescription() const { return View::debugDescription() + " text=\"" + text_ + "\""; }

}  // namespace platform
