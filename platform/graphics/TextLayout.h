#pragma once
// Text in Pango: attributed strings (runs of font, colours, underline, kerning over UTF-8 byte
// ranges), and a laid-out text with wrapping, a line limit, truncation and alignment that can
// be measured, drawn and hit-tested. Free functions below cover the common one-off cases.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

typedef struct _PangoLayout PangoLayout;

namespace platform {

class GraphicsContext;

enum class TextAlignment { Left, Center, Right, Justified, Natural };
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// Attributes of a run; unset members fall back to the run below or to the layout's defaults.
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<Color> backgroundColor;
    std::optional<bool> underline;
    std::optional<bool> strikethrough;
    std::optional<double> kern;            // extra space between letters, points
    std::optional<double> baselineOffset;  // points, up
    std::optional<std::string> link;

    // `over` wins where it sets a value.
    TextAttributes mergedWith(const TextAttributes& over) const;
};

class AttributedString {
public:
    struct Run {
        std::size_t start = 0, length = 0;  // UTF-8 bytes
        TextAttributes attributes;
    };

    AttributedString() = default;
    AttributedString(std::string text, TextAttributes attributes = {});

    const std::string& string() const { return text_; }
    std::size_t length() const { return text_.size(); }
    bool empty() const { return text_.empty(); }
    const std::vector<Run>& runs() const { return runs_; }

    void append(const AttributedString& other);
    void append(const std::string& text, const TextAttributes& attributes = {});
    // Lays attributes over a byte range (later calls win where they overlap).
    void addAttributes(const TextAttributes& attributes, std::size_t start, std::size_t length);
    // The merged attributes at a byte index.
    TextAttributes attributesAt(std::size_t index) const;
    // The first `bytes` bytes with their attributes.
    AttributedString prefix(std::size_t bytes) const;

    bool operator==(const AttributedString& o) const;

private:
    std::string text_;
    std::vector<Run> runs_;
};

// UTF-16 ranges (as the phone platform counts text) converted to UTF-8 byte ranges and back.
struct Utf16 {
    static std::size_t toUtf8Offset(const std::string& s, std::size_t utf16Offset);
    static std::size_t toUtf16Offset(const std::string& s, std::size_t utf8Offset);
    static std::size_t length(const std::string& s);
};

struct TextLayoutOptions {
    double width = 0;       // box width; <= 0: unlimited (one line per paragraph)
    double height = 0;      // box height, used to cut truncating multi-line text; <= 0: unlimited
    int numberOfLines = 0;  // 0: as many as needed
    // A text is laid out only as far as its box can show it (lines of `width` up to
    // `numberOfLines` or `height`), else up to the longest note kept: any length costs the same.
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    TextAlignment alignment = TextAlignment::Left;
    double lineSpacing = 0;
};

class TextLayout {
public:
    TextLayout(const AttributedString& text, const Font& font, const Color& color, const TextLayoutOptions& options = {},
               bool dark = false);
    TextLayout(const std::string& text, const Font& font, const Color& color, const TextLayoutOptions& options = {},
               bool dark = false);

    // Width of the widest shown line and height of the shown lines, in points.
    Size size() const { return size_; }
    int lineCount() const { return shownLines_; }
    // Some text is not shown (ellipsised, or lines beyond the limit).
    bool isTruncated() const;
    // Distance from the top to the first baseline.
    double baseline() const;
    // What was laid out (only the start of a text longer than its box can show), in the colour
    // and at the size of the layout's own font (runs may set others).
    std::string text() const;
    const Color& color() const { return color_; }
    double fontSize() const { return fontSize_; }
    LineBreakMode lineBreakMode() const { return options_.lineBreakMode; }
    // A shown line starts inside a word: the text was wrapped between two letters or digits.
    bool breaksInsideWord() const;

    // Draws with the box's top-left at `origin`; alignment is within the box width.
    void draw(GraphicsContext& ctx, Point origin) const;
    // Where the shown glyphs' ink lies, relative to the box's top-left (may reach outside the
    // box); empty for no ink. Drawn glyphs may spread a device pixel beyond it.
    Rect inkRect() const;

    // UTF-8 byte index of the character under a point (relative to the box), if any.
    std::optional<std::size_t> characterIndexAt(Point p) const;
    // Box-relative bounding rectangle of a byte range on the first line it touches.
    Rect rectForRange(std::size_t start, std::size_t length) const;

    PangoLayout* pangoLayout() const { return layout_.get(); }

private:
    void build(const AttributedString& text, const Font& font, bool dark);
    std::shared_ptr<PangoLayout> layout_;
    TextLayoutOptions options_;
    Color color_;
    Size size_;
    double fontSize_ = 0;
    int shownLines_ = 0;
    int totalLines_ = 0;
    double xOffset_ = 0;  // for single-line layouts aligned by hand
    bool clipToWidth_ = false;
    bool cut_ = false;  // only the start of a text longer than its box shows was laid out
};

// Single-line labels laid out once and kept between frames, for a view that draws the same
// labels frame after frame: a label is looked up by its string, font, colour and appearance, and
// lays out (and measures) only when one of them changes. Labels not asked for since the last
// endFrame are dropped there, so the cache holds about one frame's labels.
class TextLayoutCache {
public:
    struct Line {
        const TextLayout& layout;
        Size size;  // as measureText(text, font) gives it
    };
    Line line(const std::string& text, const Font& font, const Color& color, bool dark);
    void endFrame();
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string text;
        Font font;
        Color color;
        bool dark;
        TextLayout layout;
        Size size;
        bool used;
    };
    std::vector<Entry> entries_;
};

// Size of a text in a font, wrapped at `width` (<= 0: unlimited), at most `numberOfLines`.
Size measureText(const std::string& text, const Font& font, double width = 0,
                 LineBreakMode mode = LineBreakMode::WordWrap, int numberOfLines = 0);
Size measureText(const AttributedString& text, const Font& font, double width = 0,
                 LineBreakMode mode = LineBreakMode::WordWrap, int numberOfLines = 0);
// Draws a text in a rectangle from its top, wrapped at the rectangle's width and cut at its
// height; returns the size drawn.
Size drawText(GraphicsContext& ctx, const std::string& text, const Rect& rect, const Font& font, const Color& color,
              TextAlignment alignment = TextAlignment::Left, LineBreakMode mode = LineBreakMode::WordWrap);
// Draws one line at a point (top-left of the line box).
void drawText(GraphicsContext& ctx, const std::string& text, Point at, const Font& font, const Color& color);
// The start of `text` that a box can show at `fontSize` at most (the whole text when the box
// has no width): laying out more than this shows nothing more.
std::string_view visibleTextPrefix(std::string_view text, double fontSize, Size box, int numberOfLines);
// The largest font size from `font`'s size down to size × minimumScale (in steps of
// `step` points) at which the text fits in `box` (one line when numberOfLines is 1).
double fittingFontSize(const std::string& text, const Font& font, Size box, double minimumScale,
                       int numberOfLines = 1, double step = 0.5);

}  // namespace platform
