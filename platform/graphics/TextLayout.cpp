#include "platform/graphics/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/foundation/Utf8.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextEngine.h"

namespace platform {

// ---- attributes

TextAttributes TextAttributes::mergedWith(const TextAttributes& o) const {
    TextAttributes r = *this;
    if (o.font) r.font = o.font;
    if (o.foregroundColor) r.foregroundColor = o.foregroundColor;
    if (o.backgroundColor) r.backgroundColor = o.backgroundColor;
    if (o.underline) r.underline = o.underline;
    if (o.strikethrough) r.strikethrough = o.strikethrough;
    if (o.kern) r.kern = o.kern;
    if (o.baselineOffset) r.baselineOffset = o.baselineOffset;
    if (o.link) r.link = o.link;
    return r;
}

static bool sameAttributes(const TextAttributes& a, const TextAttributes& b) {
    return a.font == b.font && a.foregroundColor == b.foregroundColor && a.backgroundColor == b.backgroundColor &&
           a.underline == b.underline && a.strikethrough == b.strikethrough && a.kern == b.kern &&
           a.baselineOffset == b.baselineOffset && a.link == b.link;
}

AttributedString::AttributedString(std::string text, TextAttributes attributes) : text_(std::move(text)) {
    if (!text_.empty()) runs_.push_back({0, text_.size(), std::move(attributes)});
}

void AttributedString::append(const AttributedString& other) {
    std::size_t base = text_.size();
    text_ += other.text_;
    for (const auto& r : other.runs_) runs_.push_back({base + r.start, r.length, r.attributes});
}

void AttributedString::append(const std::string& text, const TextAttributes& attributes) {
    append(AttributedString(text, attributes));
}

AttributedString AttributedString::prefix(std::size_t bytes) const {
    AttributedString out;
    out.text_ = text_.substr(0, std::min(bytes, text_.size()));
    for (const auto& r : runs_)
        if (r.start < out.text_.size()) out.runs_.push_back({r.start, std::min(r.length, out.text_.size() - r.start), r.attributes});
    return out;
}

void AttributedString::addAttributes(const TextAttributes& a, std::size_t start, std::size_t length) {
    if (start >= text_.size()) return;
    length = std::min(length, text_.size() - start);
    runs_.push_back({start, length, a});
}

TextAttributes AttributedString::attributesAt(std::size_t index) const {
    TextAttributes r;
    for (const auto& run : runs_)
        if (index >= run.start && index < run.start + run.length) r = r.mergedWith(run.attributes);
    return r;
}

bool AttributedString::operator==(const AttributedString& o) const {
    if (text_ != o.text_) return false;
    for (std::size_t i = 0; i < text_.size(); ++i)
        if (!sameAttributes(attributesAt(i), o.attributesAt(i))) return false;
    return true;
}

// ---- UTF-16 offsets

static std::size_t utf8CharLength(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 6) return 2;
    if ((c >> 4) == 14) return 3;
    if ((c >> 3) == 30) return 4;
    return 1;
}

std::size_t Utf16::toUtf8Offset(const std::string& s, std::size_t u16) {
    std::size_t i = 0, n = 0;
    while (i < s.size() && n < u16) {
        std::size_t len = utf8CharLength(static_cast<unsigned char>(s[i]));
        n += len == 4 ? 2 : 1;
        i += len;
    }
    return std::min(i, s.size());
}

std::size_t Utf16::toUtf16Offset(const std::string& s, std::size_t u8) {
    std::size_t i = 0, n = 0;
    while (i < s.size() && i < u8) {
        std::size_t len = utf8CharLength(static_cast<unsigned char>(s[i]));
        n += len == 4 ? 2 : 1;
        i += len;
    }
    return n;
}

std::size_t Utf16::length(const std::string& s) { return toUtf16Offset(s, s.size()); }

// ---- layout

namespace {

guint16 channel(double v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); }

void addAttr(PangoAttrList* list, PangoAttribute* a, std::size_t start, std::size_t len) {
    a->start_index = static_cast<guint>(start);
    a->end_index = static_cast<guint>(start + len);
    pango_attr_list_change(list, a);
}

bool truncating(LineBreakMode m) {
    return m == LineBreakMode::TruncateHead || m == LineBreakMode::TruncateTail || m == LineBreakMode::TruncateMiddle;
}

PangoEllipsizeMode ellipsize(LineBreakMode m) {
    switch (m) {
        case LineBreakMode::TruncateHead: return PANGO_ELLIPSIZE_START;
        case LineBreakMode::TruncateMiddle: return PANGO_ELLIPSIZE_MIDDLE;
        case LineBreakMode::TruncateTail: return PANGO_ELLIPSIZE_END;
        default: return PANGO_ELLIPSIZE_NONE;
    }
}

}  // namespace

TextLayout::TextLayout(const AttributedString& text, const Font& font, const Color& color,
                       const TextLayoutOptions& options, bool dark)
    : options_(options), color_(color.resolved(dark)) {
    build(text, font, dark);
}

TextLayout::TextLayout(const std::string& text, const Font& font, const Color& color,
                       const TextLayoutOptions& options, bool dark)
    : options_(options), color_(color.resolved(dark)) {
    build(AttributedString(text), font, dark);
}

namespace {

// No screen is wider than this, in points.
constexpr double kWidestLine = 4096;

// How much of a text a layout takes in: what its box can show at the smallest size the text is
// set in (a text of any length costs no more than one that fills the box), or, without a box to
// fill, at most the longest note kept. The whole text when it is shorter.
std::size_t laidOutBytes(const AttributedString& text, const Font& font, const TextLayoutOptions& o) {
    const std::string& s = text.string();
    if (s.size() <= 2048) return s.size();  // every ordinary text: laid out whole
    double smallest = font.pointSize();
    for (const auto& run : text.runs())
        if (run.attributes.font) smallest = std::min(smallest, run.attributes.font->pointSize());
    if (smallest > 0 && o.width > 0 && (o.numberOfLines > 0 || o.height > 0))
        return visibleTextPrefix(s, smallest, {o.width, o.height}, o.numberOfLines).size();
    // Lines of no set width (a text's natural width): as far as lines wider than any screen.
    if (smallest > 0 && o.width <= 0 && o.numberOfLines > 0)
        return visibleTextPrefix(s, smallest, {kWidestLine, 0}, o.numberOfLines).size();
    return utf8Prefix(s, kMaxNoteCharacters).size();
}

// Whether a text holds a run of more characters than this where no line may break (no space in
// 100,000 letters of a note from outside): pango's word wrapping looks over the rest of such a run
// again for every line it breaks in it (a minute for that note), wrapping at any character does not.
bool hasLongUnbreakableRun(const char* text, int bytes) {
    constexpr int kLongestRun = 1000;
    if (bytes <= kLongestRun) return false;
    const auto characters = static_cast<int>(g_utf8_strlen(text, bytes));
    if (characters <= kLongestRun) return false;
    std::vector<PangoLogAttr> breaks(static_cast<std::size_t>(characters) + 1);
    pango_get_log_attrs(text, bytes, -1, pango_language_get_default(), breaks.data(), characters + 1);
    int run = 0;
    for (const auto& b : breaks) {
        run = b.is_line_break || b.is_mandatory_break ? 0 : run + 1;
        if (run > kLongestRun) return true;
    }
    return false;
}

}  // namespace

void TextLayout::build(const AttributedString& fullText, const Font& font, bool dark) {
    const std::size_t keep = laidOutBytes(fullText, font, options_);
    cut_ = keep < fullText.length();
    const AttributedString shortened = cut_ ? fullText.prefix(keep) : AttributedString();
    const AttributedString& text = cut_ ? shortened : fullText;
    fontSize_ = font.pointSize();
    PangoLayout* layout = pango_layout_new(text_engine::context());
    layout_.reset(layout, [](PangoLayout* l) { g_object_unref(l); });
    pango_layout_set_font_description(layout, font.pangoDescription());
    pango_layout_set_text(layout, text.string().c_str(), static_cast<int>(text.length()));

    PangoAttrList* attrs = pango_attr_list_new();
    // Words broken across lines are not hyphenated ("Astronomi-cal"): a long word breaks between
    // characters without an added hyphen.
    pango_attr_list_insert(attrs, pango_attr_insert_hyphens_new(FALSE));
    for (const auto& run : text.runs()) {
        const auto& a = run.attributes;
        if (a.font) addAttr(attrs, pango_attr_font_desc_new(a.font->pangoDescription()), run.start, run.length);
        if (a.foregroundColor) {
            Color c = a.foregroundColor->resolved(dark);
            addAttr(attrs, pango_attr_foreground_new(channel(c.red()), channel(c.green()), channel(c.blue())), run.start,
                    run.length);
            addAttr(attrs, pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(c.alpha()))), run.start,
                    run.length);
        }
        if (a.backgroundColor) {
            Color c = a.backgroundColor->resolved(dark);
            addAttr(attrs, pango_attr_background_new(channel(c.red()), channel(c.green()), channel(c.blue())), run.start,
                    run.length);
            addAttr(attrs, pango_attr_background_alpha_new(std::max<guint16>(1, channel(c.alpha()))), run.start,
                    run.length);
        }
        if (a.underline)
            addAttr(attrs, pango_attr_underline_new(*a.underline ? PANGO_UNDERLINE_SINGLE : PANGO_UNDERLINE_NONE),
                    run.start, run.length);
        if (a.strikethrough) addAttr(attrs, pango_attr_strikethrough_new(*a.strikethrough), run.start, run.length);
        if (a.kern)
            addAttr(attrs, pango_attr_letter_spacing_new(static_cast<int>(*a.kern * PANGO_SCALE)), run.start, run.length);
        if (a.baselineOffset)
            addAttr(attrs, pango_attr_rise_new(static_cast<int>(*a.baselineOffset * PANGO_SCALE)), run.start, run.length);
    }
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);

    const auto& o = options_;
    bool hasWidth = o.width > 0;
    int maxLines = o.numberOfLines;
    if (truncating(o.lineBreakMode) && o.height > 0 && hasWidth) {
        int byHeight = std::max(1, static_cast<int>(std::floor((o.height + o.lineSpacing + 0.01) / (font.lineHeight() + o.lineSpacing))));
        maxLines = maxLines > 0 ? std::min(maxLines, byHeight) : byHeight;
    }
    pango_layout_set_spacing(layout, static_cast<int>(o.lineSpacing * PANGO_SCALE));
    bool singleLine = maxLines == 1;
    const char* laidOut = pango_layout_get_text(layout);
    const bool charWrap = o.lineBreakMode == LineBreakMode::CharWrap ||
                          (hasWidth && !singleLine && hasLongUnbreakableRun(laidOut, static_cast<int>(std::strlen(laidOut))));
    pango_layout_set_wrap(layout, charWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);

    if (hasWidth && (!singleLine || truncating(o.lineBreakMode))) {
        pango_layout_set_width(layout, static_cast<int>(o.width * PANGO_SCALE));
        PangoAlignment al = PANGO_ALIGN_LEFT;
        if (o.alignment == TextAlignment::Center) al = PANGO_ALIGN_CENTER;
        if (o.alignment == TextAlignment::Right) al = PANGO_ALIGN_RIGHT;
        pango_layout_set_alignment(layout, al);
        pango_layout_set_justify(layout, o.alignment == TextAlignment::Justified);
        if (truncating(o.lineBreakMode)) {
            pango_layout_set_ellipsize(layout, ellipsize(o.lineBreakMode));
            pango_layout_set_height(layout, maxLines > 0 ? -maxLines : -1);
        }
    } else if (singleLine && hasWidth) {
        clipToWidth_ = true;  // one unwrapped line, aligned by hand below
    }

    // A single line that must not wrap: keep only the first paragraph's first line.
    totalLines_ = pango_layout_get_line_count(layout);
    shownLines_ = maxLines > 0 ? std::min(maxLines, totalLines_) : totalLines_;
    if (text.empty()) shownLines_ = totalLines_ = 0;

    // Truncating text in a box of fixed height shows only the lines whose bottom lies within the
    // box (at least one). The estimate above uses the font's line height; runs in larger fonts or
    // taller fallback fonts make real lines taller, so the real extents decide.
    if (truncating(o.lineBreakMode) && o.height > 0 && hasWidth && shownLines_ > 1) {
        int fitting = 0;
        PangoLayoutIter* lines = pango_layout_get_iter(layout);
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(lines, nullptr, &logical);
            if ((logical.y + logical.height) / double(PANGO_SCALE) > o.height + 0.01) break;
            ++fitting;
        } while (fitting < shownLines_ && pango_layout_iter_next_line(lines));
        pango_layout_iter_free(lines);
        fitting = std::max(1, fitting);
        if (fitting < shownLines_) {
            maxLines = fitting;
            pango_layout_set_height(layout, -maxLines);
            totalLines_ = pango_layout_get_line_count(layout);
            shownLines_ = std::min(maxLines, totalLines_);
        }
    }

    double w = 0, h = 0;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    int i = 0;
    do {
        if (i >= shownLines_) break;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        w = std::max(w, logical.width / double(PANGO_SCALE));
        h = (logical.y + logical.height) / double(PANGO_SCALE);
        ++i;
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    if (text.empty()) h = 0;
    size_ = {w, h};

    if (clipToWidth_) {
        double free = o.width - w;
        if (o.alignment == TextAlignment::Center) xOffset_ = free / 2;
        else if (o.alignment == TextAlignment::Right) xOffset_ = free;
        if (xOffset_ < 0) xOffset_ = 0;
    }
}

bool TextLayout::isTruncated() const {
    if (cut_ || shownLines_ < totalLines_) return true;
    if (clipToWidth_ && size_.width > options_.width + 0.01) return true;
    return pango_layout_is_ellipsized(layout_.get());
}

double TextLayout::baseline() const { return pango_layout_get_baseline(layout_.get()) / double(PANGO_SCALE); }

std::string TextLayout::text() const { return pango_layout_get_text(layout_.get()); }

bool TextLayout::breaksInsideWord() const {
    const char* text = pango_layout_get_text(layout_.get());
    // A byte of a letter or a digit (any byte of a character outside ASCII counts as one).
    auto wordByte = [](unsigned char c) { return c >= 0x80 || std::isalnum(c); };
    PangoLayoutIter* it = pango_layout_get_iter(layout_.get());
    bool broken = false;
    for (int line = 1; line < shownLines_ && !broken && pango_layout_iter_next_line(it); ++line) {
        const int start = pango_layout_iter_get_index(it);
        if (start <= 0) continue;
        broken = wordByte(static_cast<unsigned char>(text[start - 1])) && wordByte(static_cast<unsigned char>(text[start]));
    }
    pango_layout_iter_free(it);
    return broken;
}

void TextLayout::draw(GraphicsContext& ctx, Point origin) const {
    if (shownLines_ == 0) return;
    if (!ctx.willDrawText(*this, origin)) return;
    cairo_t* cr = ctx.cairo();
    const double boxWidth = std::max({options_.width, size_.width, 0.0}) + std::fabs(xOffset_);
    const Rect box{origin.x + std::min(0.0, xOffset_), origin.y, boxWidth, size_.height + 1};
    ctx.withShadowInside(box, [&] {
        cairo_save(cr);
        cairo_translate(cr, origin.x, origin.y);
        bool clip = shownLines_ < totalLines_ || clipToWidth_;
        if (clip) {
            double w = clipToWidth_ ? options_.width : std::max(options_.width, size_.width);
            cairo_rectangle(cr, 0, 0, w > 0 ? w : size_.width, size_.height + 1);
            cairo_clip(cr);
        }
        cairo_translate(cr, xOffset_, 0);
        cairo_set_source_rgba(cr, color_.red(), color_.green(), color_.blue(), color_.alpha() * ctx.alpha());
        pango_cairo_show_layout(cr, layout_.get());
        cairo_restore(cr);
    });
}

Rect TextLayout::inkRect() const {
    if (shownLines_ == 0) return {};
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    PangoLayoutIter* it = pango_layout_get_iter(layout_.get());
    int i = 0;
    do {
        if (i++ >= shownLines_) break;
        PangoRectangle ink;
        pango_layout_iter_get_line_extents(it, &ink, nullptr);
        if (ink.width <= 0 || ink.height <= 0) continue;
        const double a = ink.x / double(PANGO_SCALE), b = ink.y / double(PANGO_SCALE);
        const double c = a + ink.width / double(PANGO_SCALE), d = b + ink.height / double(PANGO_SCALE);
        if (!any) x0 = a, y0 = b, x1 = c, y1 = d;
        else x0 = std::min(x0, a), y0 = std::min(y0, b), x1 = std::max(x1, c), y1 = std::max(y1, d);
        any = true;
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    if (!any) return {};
    return {x0 + xOffset_, y0, x1 - x0, y1 - y0};
}

std::optional<std::size_t> TextLayout::characterIndexAt(Point p) const {
    int index = 0, trailing = 0;
    double x = p.x - xOffset_;
    if (p.y < 0 || p.y > size_.height) return std::nullopt;
    bool inside = pango_layout_xy_to_index(layout_.get(), static_cast<int>(x * PANGO_SCALE),
                                           static_cast<int>(p.y * PANGO_SCALE), &index, &trailing);
    if (!inside) return std::nullopt;
    return static_cast<std::size_t>(index);
}

Rect TextLayout::rectForRange(std::size_t start, std::size_t length) const {
    PangoRectangle a, b;
    pango_layout_index_to_pos(layout_.get(), static_cast<int>(start), &a);
    std::size_t endIndex = start + (length > 0 ? length - 1 : 0);
    pango_layout_index_to_pos(layout_.get(), static_cast<int>(endIndex), &b);
    double x0 = a.x / double(PANGO_SCALE), y0 = a.y / double(PANGO_SCALE);
    double x1 = (b.y == a.y ? b.x + b.width : a.x + a.width) / double(PANGO_SCALE);
    return {x0 + xOffset_, y0, std::max(0.0, x1 - x0), a.height / double(PANGO_SCALE)};
}

// ---- one-off helpers

Size measureText(const std::string& text, const Font& font, double width, LineBreakMode mode, int lines) {
    return measureText(AttributedString(text), font, width, mode, lines);
}

Size measureText(const AttributedString& text, const Font& font, double width, LineBreakMode mode, int lines) {
    TextLayoutOptions o;
    o.width = width;
    o.lineBreakMode = mode;
    o.numberOfLines = lines;
    return TextLayout(text, font, Color::blackColor(), o).size();
}

Size drawText(GraphicsContext& ctx, const std::string& text, const Rect& rect, const Font& font, const Color& color,
              TextAlignment alignment, LineBreakMode mode) {
    TextLayoutOptions o;
    o.width = rect.width();
    o.height = rect.height();
    o.alignment = alignment;
    o.lineBreakMode = mode;
    if (mode == LineBreakMode::Clip || truncating(mode)) o.numberOfLines = rect.height() > 0 ? 0 : 1;
    TextLayout layout(text, font, color, o, ctx.isDarkAppearance());
    ctx.saveGState();
    ctx.clipToRect(rect);
    layout.draw(ctx, rect.origin);
    ctx.restoreGState();
    return {layout.size().width, std::min(layout.size().height, rect.height())};
}

void drawText(GraphicsContext& ctx, const std::string& text, Point at, const Font& font, const Color& color) {
    TextLayoutOptions o;
    o.numberOfLines = 1;
    TextLayout(text, font, color, o, ctx.isDarkAppearance()).draw(ctx, at);
}

TextLayoutCache::Line TextLayoutCache::line(const std::string& text, const Font& font, const Color& color, bool dark) {
    for (auto& e : entries_)
        if (e.dark == dark && e.text == text && e.color == color && e.font == font) {
            e.used = true;
            return {e.layout, e.size};
        }
    TextLayoutOptions o;
    o.numberOfLines = 1;
    TextLayout layout(text, font, color, o, dark);
    // A text of several lines measures taller than its one drawn line; the measure is kept apart.
    const bool oneLine = text.find_first_of("\n\r\xe2") == std::string::npos;
    const Size size = oneLine ? layout.size() : measureText(text, font);
    entries_.push_back({text, font, color, dark, std::move(layout), size, true});
    return {entries_.back().layout, entries_.back().size};
}

void TextLayoutCache::endFrame() {
    std::erase_if(entries_, [](const Entry& e) { return !e.used; });
    for (auto& e : entries_) e.used = false;
}

std::string_view visibleTextPrefix(std::string_view text, double fontSize, Size box, int lines) {
    if (box.width <= 0 || fontSize <= 0) return text;
    // No visible character is narrower than a tenth of an em: a line of the box holds at most
    // this many, and a box of unlimited lines at most as many lines as its height allows.
    const double perLine = std::ceil(box.width / (0.1 * fontSize)) + 8;
    const double lineCount = lines > 0 ? lines : std::max(1.0, std::ceil(box.height / fontSize) + 1);
    const double most = std::min(perLine * lineCount, 1e6);
    return utf8Prefix(text, static_cast<std::size_t>(most));
}

double fittingFontSize(const std::string& fullText, const Font& font, Size box, double minimumScale, int lines,
                       double step) {
    const double largest = font.pointSize();
    const double minSize = largest * std::clamp(minimumScale, 0.0, 1.0);
    step = std::max(step, 0.01);
    // Only what could show at the smallest size is measured: a text longer than that does not fit
    // at any size, whatever follows.
    const std::string text(visibleTextPrefix(fullText, minSize, box, lines));
    const auto fitsAt = [&](double size) {
        const Font f = font.withSize(size);
        if (lines == 1) return measureText(text, f, 0, LineBreakMode::Clip, 1).width <= box.width + 1e-6;
        // More than the box can show at this size does not fit, without laying it out.
        if (visibleTextPrefix(text, size, box, lines).size() < text.size()) return false;
        TextLayoutOptions o;
        o.width = box.width;
        o.numberOfLines = lines;
        const TextLayout l(text, f, Color::blackColor(), o);
        return l.size().height <= box.height + 1e-6 && !l.isTruncated();
    };
    const int last = static_cast<int>(std::floor((largest - minSize) / step + 1e-9));  // the grid's smallest size
    const auto gridSize = [&](int k) { return largest - step * k; };
    if (lines != 1) {
        // Lines fill as the size grows: the sizes that fit lie at the grid's small end, and the
        // largest of them is found by halving (a handful of layouts, not one for every step).
        if (fitsAt(largest)) return largest;
        if (last <= 0 || !fitsAt(gridSize(last))) return std::max(minSize, gridSize(std::max(last, 0)));
        int tooLarge = 0, fitting = last;
        while (fitting - tooLarge > 1) {
            const int mid = (tooLarge + fitting) / 2;
            (fitsAt(gridSize(mid)) ? fitting : tooLarge) = mid;
        }
        return gridSize(fitting);
    }
    // One line's width grows with the size: measured once, scaled to the box, then checked on the
    // grid of steps from there (hinting makes the scaled guess a step off at most).
    const double width = measureText(text, font, 0, LineBreakMode::Clip, 1).width;
    if (width <= box.width + 1e-6) return largest;
    const double guess = largest * box.width / width;
    double size = std::max(largest - step * std::ceil((largest - guess) / step - 1e-9), gridSize(last));
    while (size + step <= largest + 1e-9 && fitsAt(size + step)) size += step;
    for (;;) {
        const bool fits = fitsAt(size);
        if (fits || size - step < minSize - 1e-9) return fits ? size : std::max(minSize, size);
        size -= step;
    }
}

}  // namespace platform
