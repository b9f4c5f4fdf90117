#include "platform/ui/TextField.h"

#include <algorithm>
#include <optional>

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/MainClock.h"

namespace platform {

namespace {
// The caret's width and the gap between it and an empty field's placeholder.
constexpr double kCaretRoom = 5;
// Characters of a text being edited laid out at most: more than the widest field shows.
constexpr std::size_t kMaximumShownWhileEditing = 2000;
}  // namespace

void TextField::setUp() {
    Control::setUp();
    clearButton_ = Button::create(ButtonType::Custom);
    clearButton_->setTitle("\u2715");
    clearButton_->setTitleColor(Color::white(0.55));
    clearButton_->titleLabel()->setFont(Font::systemFont(13));
    std::weak_ptr<TextField> weak = sharedAs<TextField>();
    clearButton_->addAction(ControlEvents::TouchUpInside, [weak](Control&) {
        if (auto f = weak.lock()) f->clearButtonTapped();
    });
    clearButton_->setHidden(true);
    addSubview(clearButton_);
}

void TextField::setText(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    setNeedsDisplay();
    setNeedsLayout();
}

void TextField::setLeftView(std::shared_ptr<View> v) {
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(v);
    if (leftView_) addSubview(leftView_);
    setNeedsLayout();
}

void TextField::setRightView(std::shared_ptr<View> v) {
    if (rightView_) rightView_->removeFromSuperview();
    rightView_ = std::move(v);
    if (rightView_) addSubview(rightView_);
    setNeedsLayout();
}

void TextField::postNotification(const char* name) {
    main_clock::notify(name, this);
}

bool TextField::showsFor(TextFieldViewMode m) const {
    switch (m) {
        case TextFieldViewMode::Always: return true;
        case TextFieldViewMode::WhileEditing: return editing_;
        case TextFieldViewMode::UnlessEditing: return !editing_;
        case TextFieldViewMode::Never: return false;
    }
    return false;
}

bool TextField::isClearButtonShown() const { return clearButton_ && !clearButton_->isHidden(); }

Rect TextField::leftViewRectForBounds(const Rect& b) const {
    if (!leftView_) return {};
    Size s = leftView_->frame().size;
    return {b.x(), b.y() + (b.height() - s.height) / 2, s.width, s.height};
}

Rect TextField::rightViewRectForBounds(const Rect& b) const {
    if (!rightView_) return {};
    Size s = rightView_->frame().size;
    return {b.maxX() - s.width, b.y() + (b.height() - s.height) / 2, s.width, s.height};
}

Rect TextField::clearButtonRectForBounds(const Rect& b) const {
    double side = std::min(b.height(), 24.0);
    double right = rightView_ && showsFor(rightMode_) ? rightViewRectForBounds(b).width() : 0;
    return {b.maxX() - right - side - 4, b.y() + (b.height() - side) / 2, side, side};
}

Rect TextField::textRectForBounds(const Rect& b) const {
    double inset = border_ == TextBorderStyle::None ? 0 : 7;
    double left = b.x() + inset, right = b.maxX() - inset;
    if (leftView_ && showsFor(leftMode_)) left = std::max(left, leftViewRectForBounds(b).maxX());
    if (rightView_ && showsFor(rightMode_)) right = std::min(right, rightViewRectForBounds(b).minX());
    if (isClearButtonShown()) right = std::min(right, clearButtonRectForBounds(b).minX());
    return {left, b.y(), std::max(0.0, right - left), b.height()};
}

void TextField::layoutSubviews() {
    Rect b = bounds();
    bool showClear = !text_.empty() && showsFor(clearMode_);
    clearButton_->setHidden(!showClear);
    if (showClear) clearButton_->setFrame(clearButtonRectForBounds(b));
    if (leftView_) {
        leftView_->setHidden(!showsFor(leftMode_));
        leftView_->setFrame(leftViewRectForBounds(b));
    }
    if (rightView_) {
        rightView_->setHidden(!showsFor(rightMode_));
        rightView_->setFrame(rightViewRectForBounds(b));
    }
}

static std::string displayText(const std::string& t, bool secure) {
    if (!secure) return t;
    std::string out;
    for (unsigned char c : t)
        if ((c & 0xC0) != 0x80) out += "\u2022";
    return out;
}

// The last `count` characters of a text (code points).
static std::string lastCharacters(const std::string& t, std::size_t count) {
    std::size_t at = t.size();
    for (std::size_t seen = 0; at > 0 && seen < count;) {
        --at;
        if ((static_cast<unsigned char>(t[at]) & 0xC0) != 0x80) ++seen;
    }
    return t.substr(at);
}

void TextField::drawTextInRect(GraphicsContext& ctx, const Rect& rect) {
    std::string shown = displayText(text_, secure_);
    Font f = font_;
    if (adjusts_ && minFontSize_ > 0 && f.pointSize() > minFontSize_) {
        double size = fittingFontSize(shown, f, rect.size, minFontSize_ / f.pointSize(), 1, 0.5);
        f = f.withSize(size);
    }
    // While editing, a text wider than the field scrolls so that its end and the caret show: its
    // end is laid out at its own width (only as much of it as a field can show) and drawn to end
    // just before the caret at the right.
    std::optional<TextLayout> scrolled;
    if (editing_) {
        TextLayoutOptions whole;
        whole.numberOfLines = 1;
        whole.lineBreakMode = LineBreakMode::Clip;
        scrolled.emplace(lastCharacters(shown, kMaximumShownWhileEditing), f, textColor_, whole, ctx.isDarkAppearance());
        if (scrolled->size().width <= rect.width() - kCaretRoom) scrolled.reset();
    }
    TextLayoutOptions o;
    o.width = rect.width();
    o.numberOfLines = 1;
    o.alignment = alignment_;
    o.lineBreakMode = editing_ ? LineBreakMode::Clip : LineBreakMode::TruncateTail;
    std::optional<TextLayout> fitting;
    if (!scrolled) fitting.emplace(shown, f, textColor_, o, ctx.isDarkAppearance());
    const TextLayout& layout = scrolled ? *scrolled : *fitting;
    const double x = scrolled ? rect.maxX() - kCaretRoom - layout.size().width : rect.x();
    double y = rect.y() + (rect.height() - layout.size().height) / 2;
    ctx.saveGState();
    ctx.clipToRect(rect);
    if (allSelected_) {
        ctx.setFillColor(tintColor().withAlpha(0.25));
        ctx.fillRect({x, y, layout.size().width, layout.size().height});
    }
    layout.draw(ctx, {x, y});
    if (editing_) {
        double cx = x + (alignment_ == TextAlignment::Left || scrolled
                             ? layout.size().width
                             : alignment_ == TextAlignment::Center ? (rect.width() + layout.size().width) / 2
                                                                    : rect.width());
        // An empty centred field: the caret stands just before its centred placeholder.
        if (text_.empty() && alignment_ == TextAlignment::Center)
            cx = rect.midX() - (placeholder_.empty() ? 0.0 : std::min(measureText(placeholder_, font_, 0, LineBreakMode::Clip, 1).width,
                                                                       rect.width()) / 2 + kCaretRoom);
        ctx.setFillColor(tintColor());
        ctx.fillRect({std::min(cx, rect.maxX() - 2), rect.midY() - f.lineHeight() / 2, 2, f.lineHeight()});
    }
    ctx.restoreGState();
}

void TextField::drawPlaceholderInRect(GraphicsContext& ctx, const Rect& rect) {
    TextLayoutOptions o;
    o.width = rect.width();
    o.numberOfLines = 1;
    o.alignment = alignment_;
    o.lineBreakMode = LineBreakMode::TruncateTail;
    TextLayout layout(placeholder_, font_, placeholderColor_, o, ctx.isDarkAppearance());
    layout.draw(ctx, {rect.x(), rect.y() + (rect.height() - layout.size().height) / 2});
}

void TextField::draw(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    if (border_ == TextBorderStyle::RoundedRect) {
        ctx.setFillColor(Color::systemBackgroundColor());
        ctx.fill(Path::roundedRect(b, 5));
        ctx.setStrokeColor(Color::separatorColor());
        Path p = Path::roundedRect(b.insetBy(0.5, 0.5), 5);
        ctx.stroke(p);
    } else if (border_ == TextBorderStyle::Line || border_ == TextBorderStyle::Bezel) {
        ctx.setStrokeColor(Color::white(0.3));
        ctx.strokeRect(b.insetBy(0.5, 0.5));
    }
    if (text_.empty()) {
        Rect placeholder = placeholderRectForBounds(b);
        // The caret of an empty left-aligned field stands at its start: the placeholder begins
        // after it instead of under it.
        if (editing_ && alignment_ != TextAlignment::Center && alignment_ != TextAlignment::Right) {
            placeholder.origin.x += kCaretRoom;
            placeholder.size.width = std::max(0.0, placeholder.size.width - kCaretRoom);
        }
        if (!placeholder_.empty()) drawPlaceholderInRect(ctx, placeholder);
        if (editing_) drawTextInRect(ctx, editingRectForBounds(b));
    } else {
        drawTextInRect(ctx, editing_ ? editingRectForBounds(b) : textRectForBounds(b));
    }
}

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!window() || !isEnabled()) return false;
    auto d = delegate();
    if (d && !d->textFieldShouldBeginEditing(*this)) return false;
    if (!Control::becomeFirstResponder()) return false;
    auto keep = sharedAs<TextField>();
    editing_ = true;
    allSelected_ = false;
    if (clearsOnBegin_ && !text_.empty()) {
        text_.clear();
        postNotification(kTextDidChangeNotification);
    }
    setNeedsLayout();
    setNeedsDisplay();
    if (d) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEvents::EditingDidBegin);
    postNotification(kTextDidBeginEditingNotification);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto d = delegate();
    if (d && !d->textFieldShouldEndEditing(*this)) return false;
    if (!Control::resignFirstResponder()) return false;
    auto keep = sharedAs<TextField>();
    editing_ = false;
    allSelected_ = false;
    setNeedsLayout();
    setNeedsDisplay();
    if (d) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEvents::EditingDidEnd);
    postNotification(kTextDidEndEditingNotification);
    return true;
}

bool TextField::replace(std::size_t start, std::size_t length, const std::string& with) {
    auto d = delegate();
    if (d && !d->textFieldShouldChangeCharacters(*this, Utf16::toUtf16Offset(text_, start),
                                                 Utf16::toUtf16Offset(text_, start + length) - Utf16::toUtf16Offset(text_, start),
                                                 with))
        return false;
    text_.replace(start, length, with);
    setNeedsDisplay();
    setNeedsLayout();
    sendActionsForControlEvents(ControlEvents::EditingChanged);
    postNotification(kTextDidChangeNotification);
    return true;
}

void TextField::selectAll() {
    if (!editing_ || text_.empty()) return;
    allSelected_ = true;
    setNeedsDisplay();
}

void TextField::insertText(const std::string& t) {
    if (!editing_) return;
    auto keep = sharedAs<TextField>();
    if (t == "\n" || t == "\r") {
        auto d = delegate();
        if (returnNeedsText_ && text_.empty()) return;
        if (d && !d->textFieldShouldReturn(*this)) return;
        bool listens = hasActions(ControlEvents::EditingDidEndOnExit);
        sendActionsForControlEvents(ControlEvents::EditingDidEndOnExit);
        if (listens) resignFirstResponder();
        return;
    }
    if (allSelected_) {
        allSelected_ = false;
        replace(0, text_.size(), t);
        return;
    }
    replace(text_.size(), 0, t);
}

void TextField::deleteBackward() {
    if (!editing_ || text_.empty()) return;
    if (allSelected_) {
        allSelected_ = false;
        replace(0, text_.size(), "");
        return;
    }
    std::size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
    replace(i, text_.size() - i, "");
}

void TextField::clearButtonTapped() {
    auto d = delegate();
    if (d && !d->textFieldShouldClear(*this)) return;
    if (text_.empty()) return;
    text_.clear();
    setNeedsDisplay();
    setNeedsLayout();
    sendActionsForControlEvents(ControlEvents::EditingChanged);
    postNotification(kTextDidChangeNotification);
}

void TextField::touchesEnded(const TouchSet& touches, const Event& event) {
    Control::touchesEnded(touches, event);
    if (!touches.empty() && bounds().contains(touches.front()->locationInView(this))) becomeFirstResponder();
}

std::string TextField::debugDescription() const { return View::debugDescription() + " text=\"" + text_ + "\""; }

}  // namespace platform
