#include "platform/ui/TextView.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Application.h"
#include "platform/ui/MainClock.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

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
    AttributedString styled(text_);
    if (!editing_) {
        for (const auto& link : detectedLinks()) {
            TextAttributes a;
            a.foregroundColor = tintColor();
            a.underline = true;
            styled.addAttributes(a, link.start, link.length);
        }
        for (const auto& link : links_) {
            if (link.start >= text_.size()) continue;
            TextAttributes a;
            a.foregroundColor = tintColor();
            styled.addAttributes(a, link.start, std::min(link.length, text_.size() - link.start));
        }
    }
    TextLayout layout(styled, font_, textColor_, o, ctx.isDarkAppearance());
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

std::vector<TextView::DetectedLink> TextView::detectLinks(const std::string& text, unsigned types) {
    std::vector<DetectedLink> out;
    if (types == DetectNone || text.empty()) return out;
    std::string pattern;
    if (types & DetectLinks) pattern += R"((?:\b(?:https?://|www\.)[^\s<>"]+))";
    if (types & DetectMail) {
        if (!pattern.empty()) pattern += "|";
        pattern += R"((?:\b[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}\b))";
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString utext = icu::UnicodeString::fromUTF8(text);
    icu::RegexMatcher matcher(icu::UnicodeString::fromUTF8(pattern), utext, UREGEX_CASE_INSENSITIVE, status);
    if (U_FAILURE(status)) return out;
    while (matcher.find(status) && U_SUCCESS(status)) {
        int32_t start = matcher.start(status), end = matcher.end(status);
        // Sentence punctuation after a link is not part of it.
        while (end > start && u_strchr(u".,;:!?)'", utext.charAt(end - 1)) != nullptr) --end;
        if (end <= start) continue;
        std::string match;
        utext.tempSubStringBetween(start, end).toUTF8String(match);
        DetectedLink link;
        link.start = Utf16::toUtf8Offset(text, static_cast<std::size_t>(start));
        link.length = Utf16::toUtf8Offset(text, static_cast<std::size_t>(end)) - link.start;
        if (match.find('@') != std::string::npos && match.find("://") == std::string::npos) link.url = "mailto:" + match;
        else if (match.rfind("www.", 0) == 0 || match.rfind("WWW.", 0) == 0) link.url = "http://" + match;
        else link.url = match;
        out.push_back(std::move(link));
    }
    return out;
}

std::vector<TextView::DetectedLink> TextView::detectedLinks() const {
    if (editing_) return {};
    return detectLinks(text_, detectors_);
}

void TextView::touchesEnded(const TouchSet& touches, const Event& event) {
    ScrollView::touchesEnded(touches, event);
    if (!editing_ && (detectors_ != DetectNone || !links_.empty()) && !touches.empty()) {
        const Point p = touches.front()->locationInView(this);
        TextLayoutOptions o;
        o.width = std::max(1.0, bounds().width() - inset_.left - inset_.right);
        o.alignment = alignment_;
        TextLayout layout(text_, font_, textColor_, o);
        if (auto index = layout.characterIndexAt({p.x - inset_.left, p.y - inset_.top})) {
            for (const auto& link : links_) {
                if (*index >= link.start && *index < link.start + link.length) {
                    auto d = textDelegate_.lock();
                    if (!d || d->textViewShouldInteractWithURL(*this, link.url)) Application::shared().openURL(link.url);
                    return;
                }
            }
            for (const auto& link : detectedLinks()) {
                if (*index >= link.start && *index < link.start + link.length) {
                    Application::shared().openURL(link.url);
                    return;
                }
            }
        }
    }
    if (editable_ && !touches.empty() && bounds().contains(touches.front()->locationInView(this))) becomeFirstResponder();
}

}  // namespace platform
