#pragma once
// Text operations many screens share: drawing that shrinks the font until the text fits (graphs,
// wheels, map labels), fitting a text into a box with an optional background, the word count and
// the height of a text at a width.
#include <optional>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/TextLayout.h"

namespace platform {
class GraphicsContext;
}

namespace skyvela {

// What a drawing call did: the font size it drew at and the rectangle the text was laid out in.
struct DrawnText {
    double fontSize = 0;
    platform::Rect rect;
};

struct StringSkyvela {
    // Shrinks the font by whole points (not below size × minimumScaleFactor) until the text fits
    // the rectangle's width on one line, then draws it: vertically centred, except with word
    // wrapping, where a fitting text starts at the top and an overflowing one is centred as two lines.
    static DrawnText drawInRect(const std::string& text, platform::GraphicsContext& context, const platform::Rect& rect,
                                const platform::Font& font, const platform::Color& color, double minimumScaleFactor,
                                platform::LineBreakMode lineBreakMode,
                                platform::TextAlignment alignment = platform::TextAlignment::Left);

    // Fits the text, wrapped at the inner width, into the rectangle inset by `textMargin`,
    // shrinking by whole points down to size × minimumScaleFactor; draws an optional background
    // (and its shadow) behind it and an optional shadow 1 point right and down.
    static DrawnText drawInRectInMaxFontBreakIfNecessary(
        const std::string& text, const platform::Rect& rect, platform::GraphicsContext& context,
        const platform::Font& font, const platform::Color& color, std::optional<platform::Color> shadowColor,
        double minimumScaleFactor, platform::LineBreakMode lineBreakMode, platform::TextAlignment alignment,
        std::optional<platform::Color> backgroundColor, std::optional<platform::Color> backgroundShadowColor,
        double textMargin);

    // Pieces between whitespace and newlines that are not empty.
    static unsigned long wordCount(const std::string& text);

    // Height of the text laid out in the font within `width` (unbounded height), rounded up to a
    // whole point. The largest double as width gives the height of one line.
    static double textHeightForWidth(const std::string& text, double width, const platform::Font& font);
};

}  // namespace skyvela
