#include "platform/ui/TextView.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/MainClock.h"

namespace platform {

void TextView::setUp() {
    ScrollView::setUp();
    setBackgroundColor(Color::systemBackgroundColor());
    setAlwaysBounceVertical(false);
    panGestureRecognizer()->setAxis(PanGestureRecognizer::Axis::Vertical);
}

void TextView::setTextViewDelegate(std::weak_ptr<TextViewDelegate> d) {
    textDelegate_ = d;
    setDelegate(std::move(d));
}

void TextView::setText(const std::string& t) {
    text_ = t;
    relayout();
}

void TextView::setEditable(bool e) {
    editable_ = e;
    if (!e && isFirstResponder()) resignFirstResponder();
}

Size TextView::sizeThatFits(Size size) const {
    double w = (size.width > 0 ? size.width : bounds().width()) - inset_.left - inset_.right;
    Size t = measureText(text_.empty() ? std::string(" ") : text_, font_, std::max(1.0, w));
    return {size.width > 0 ? size.width : bounds().width(), t.height + inset_.top + inset_.bottom};
}

void TextView::relayout() {
    Size s = sizeThatFits({bounds().width(), 0});
    setContentSize({bounds().width(), s.height});
    setNeedsDisplay();
}

void TextView::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (contentSize().width != bounds().width()) relayout();
}

void TextView::draw(GraphicsContext& ctx, const Rect& rect) {
    Rect b{0, 0, bounds().width(), contentSize().height};
    TextLayoutOptions o;
    o.width = std::max(1.0, b.width() - inset_.left - inset_.right);
    o.alignment = alignment_;
    TextLayout layout(text_, font_, textColor_, o, ctx.isDarkAppearance());
    layout.draw(ctx, {inset_.left, inset_.top});
    if (editing_) {
        // The caret after the last character.
        Rect last = text_.empty() ? Rect{0, 0, 0, font_.lineHeight()} : layout.rectForRange(text_.size() - 1, 1);
        double x = text_.empty() ? 0 : last.maxX();
        double y = last.y();
        if (!text_.empty() && text_.back() == '\n') {
            x = 0;
            y = layout.size().height;
        }
        ctx.setFillColor(tintColor());
        ctx.fillRect({inset_.left + x, inset_.top + y, 2, font_.lineHeight()});
    }
    ScrollView::draw(ctx, rect);
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!editable_ || !window()) return false;
    auto d = textViewDelegate();
    if (d && !d->textViewShouldBeginEditing(*this)) return false;
    if (!ScrollView::becomeFirstResponder()) return false;
    editing_ = true;
    setNeedsDisplay();
    if (d) d->textViewDidBeginEditing(*this);
    main_clock::notify(kTextDidBeginEditingNotification, this);
    return true;
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto d = textViewDelegate();
    if (d && !d->textViewShouldEndEditing(*this)) return false;
    if (!ScrollView::resignFirstResponder()) return false;
    editing_ = false;
    setNeedsDisplay();
    if (d) d->textViewDidEndEditing(*this);
    main_clock::notify(kTextDidEndEditingNotification, this);
    return true;
}

bool TextView::replace(std::size_t start, std::size_t length, const std::string& with) {
    auto d = textViewDelegate();
    std::size_t loc = Utf16::toUtf16Offset(text_, start);
    std::size_t len = Utf16::toUtf16Offset(text_, start + length) - loc;
    if (d && !d->textViewShouldChangeTextInRangeReplacementText(*this, loc, len, with)) return false;
    text_.replace(start, length, with);
    relayout();
    // Keep the end (where typing goes) in sight.
    Point bottom{contentOffset().x, std::max(minimumContentOffset().y, maximumContentOffset().y)};
    if (contentSize().height > bounds().height()) setContentOffset(bottom);
    if (d) d->textViewDidChange(*this);
    main_clock::notify(kTextDidChangeNotification, this);
    return true;
}

void TextView::insertText(const std::string& t) {
    if (!editing_) return;
    replace(text_.size(), 0, t == "\r" ? std::string("\n") : t);
}

void TextView::deleteBackward() {
    if (!editing_ || text_.empty()) return;
    std::size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
    replace(i, text_.size() - i, "");
}

void TextView::touchesEnded(const TouchSet& touches, const Event& event) {
    ScrollView::touchesEnded(touches, event);
    if (editable_ && !touches.empty() && bounds().contains(touches.front()->locationInView(this))) becomeFirstResponder();
}

}  // namespace platform
