#include "ui/StringSkyvela.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "platform/graphics/GraphicsContext.h"

namespace skyvela {

using platform::Font;
using platform::LineBreakMode;
using platform::Rect;
using platform::Size;
using platform::TextLayout;
using platform::TextLayoutOptions;

namespace {

Size measureOneLine(const std::string& text, const Font& font) { return platform::measureText(text, font); }

// Measured within `width` with no height limit; a huge width counts as unlimited.
Size measureWithin(const std::string& text, const Font& font, double width) {
    if (!(width < std::numeric_limits<double>::max() / 4)) width = 0;
    else if (width <= 0) width = 1e-6;  // nothing fits in no width: each word on its own line
    return platform::measureText(text, font, width, LineBreakMode::WordWrap);
}

// Lays the text out in `rect` (moved to its computed top) and draws it. `bottom` is the lower edge
// of the caller's box: a truncating text shows only the lines that end above it, so a text centred
// lower than the box's top never draws a line across the box's bottom edge.
void drawLaidOut(platform::GraphicsContext& ctx, const std::string& text, const Font& font,
                 const platform::Color& color, const Rect& rect, double bottom, LineBreakMode mode,
                 platform::TextAlignment alignment) {
    TextLayoutOptions options;
    options.width = rect.size.width;
    options.height = std::max(std::min(rect.size.height, bottom - rect.origin.y), 1e-3);
    options.lineBreakMode = mode;
    options.alignment = alignment;
    TextLayout layout(text, font, color, options, ctx.isDarkAppearance());
    layout.draw(ctx, rect.origin);
}

}  // namespace

DrawnText StringSkyvela::drawInRect(const std::string& text, platform::GraphicsContext& context, const Rect& rect,
                                    const Font& font, const platform::Color& color, double minimumScaleFactor,
                                    LineBreakMode lineBreakMode, platform::TextAlignment alignment) {
    double size = font.pointSize();
    const double minimum = size * minimumScaleFactor;
    Size measured = measureOneLine(text, font);
    while (size > minimum && size > 1 && measured.width > rect.size.width) {
        size -= 1;
        measured = measureOneLine(text, font.withSize(size));
    }
    const bool overflows = measured.width > rect.size.width;
    double top;
    if (lineBreakMode != LineBreakMode::WordWrap) {
        top = rect.origin.y + (rect.size.height - measured.height) / 2;
    } else if (overflows) {
        top = rect.origin.y + (rect.size.height - 2 * measured.height) / 2;
    } else {
        top = rect.origin.y;
    }
    const double drawSize = std::max(size, minimum);
    const Rect placed{rect.origin.x, top, rect.size.width, rect.size.height};
    drawLaidOut(context, text, font.withSize(drawSize), color, placed, rect.maxY(), lineBreakMode, alignment);
    return {drawSize, placed};
}

DrawnText StringSkyvela::drawInRectInMaxFontBreakIfNecessary(
    const std::string& text, const Rect& rect, platform::GraphicsContext& context, const Font& font,
    const platform::Color& color, std::optional<platform::Color> shadowColor, double minimumScaleFactor,
    LineBreakMode lineBreakMode, platform::TextAlignment alignment, std::optional<platform::Color> backgroundColor,
    std::optional<platform::Color> backgroundShadowColor, double textMargin) {
    const Rect inner = rect.inset({textMargin, textMargin, textMargin, textMargin});
    double size = font.pointSize();
    const double minimum = size * minimumScaleFactor;
    Size box = measureWithin(text, font, inner.size.width);
    while (minimum < size && size > 1 && (box.height > inner.size.height || box.width > inner.size.width)) {
        size -= 1;
        box = measureWithin(text, font.withSize(size), inner.size.width);
    }
    const double drawSize = std::max(size, minimum);
    double top;
    if (lineBreakMode != LineBreakMode::WordWrap) {
        top = inner.origin.y + (inner.size.height - box.height) / 2;
    } else if (box.width > rect.size.width) {
        top = inner.origin.y + (inner.size.height - 2 * box.height) / 2;
    } else {
        top = inner.origin.y;
    }
    if (backgroundColor) {
        const double w = box.width + 2 * textMargin - 1;
        const double h = box.height + 2 * textMargin - 1;
        const Rect background{rect.midX() - w / 2, rect.origin.y, w, h};
        if (backgroundShadowColor) {
            context.setFillColor(*backgroundShadowColor);
            context.fillRect(background);
        }
        context.setFillColor(*backgroundColor);
        context.fillRect(background);
    }
    const Font drawFont = font.withSize(drawSize);
    const Rect placed{inner.origin.x, top, inner.size.width, inner.size.height};
    if (shadowColor) {
        drawLaidOut(context, text, drawFont, *shadowColor, placed.offsetBy(1, 1), inner.maxY() + 1, lineBreakMode,
                    alignment);
    }
    drawLaidOut(context, text, drawFont, color, placed, inner.maxY(), lineBreakMode, alignment);
    return {drawSize, placed};
}

unsigned long StringSkyvela::wordCount(const std::string& text) {
    // Words are runs of characters between Unicode white space (no-break and ideographic spaces
    // included); a byte that is not valid UTF-8 counts as part of a word.
    unsigned long count = 0;
    bool inWord = false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        const bool blank = c >= 0 && u_isUWhiteSpace(c);
        if (!blank && !inWord) ++count;
        inWord = !blank;
    }
    return count;
}

double StringSkyvela::textHeightForWidth(const std::string& text, double width, const Font& font) {
    return std::ceil(measureWithin(text, font, width).height);
}

}  // namespace skyvela
