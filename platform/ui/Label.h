#pragma once
// Read-only text: plain or attributed, one or more lines, truncation, alignment, shrinking to
// fit its width down to a minimum scale, centred vertically in its bounds.
#include <optional>
#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/View.h"

namespace platform {

class Label : public View {
public:
    static std::shared_ptr<Label> create(Rect frame = {}) { return makeShared<Label>(frame); }
    static std::shared_ptr<Label> create(const std::string& text, Rect frame = {});

    const std::string& text() const { return text_; }
    void setText(const std::string& t);
    const std::optional<AttributedString>& attributedText() const { return attributed_; }
    void setAttributedText(std::optional<AttributedString> t);
    const Font& font() const { return font_; }
    void setFont(const Font& f);
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& c);
    std::optional<Color> highlightedTextColor() const { return highlightedColor_; }
    void setHighlightedTextColor(std::optional<Color> c) { highlightedColor_ = c; setNeedsDisplay(); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) { highlighted_ = h; setNeedsDisplay(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; setNeedsDisplay(); }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a);
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int n);
    LineBreakMode lineBreakMode() const { return mode_; }
    void setLineBreakMode(LineBreakMode m);
    // Extra space between lines, points (a paragraph style's line spacing).
    double lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(double s) { lineSpacing_ = s; setNeedsDisplay(); }
    bool adjustsFontSizeToFitWidth() const { return adjusts_; }
    void setAdjustsFontSizeToFitWidth(bool a);
    double minimumScaleFactor() const { return minScale_; }
    void setMinimumScaleFactor(double s);
    std::optional<Color> shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<Color> c) { shadowColor_ = c; setNeedsDisplay(); }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size s) { shadowOffset_ = s; setNeedsDisplay(); }
    double preferredMaxLayoutWidth() const { return maxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(double w) { maxLayoutWidth_ = w; }

    // The font size the text is drawn at in the current bounds (after shrinking).
    double displayedFontSize() const;
    // Whether the text does not fully show in the current bounds.
    bool isTruncated() const;

    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;
    // The rectangle the text takes within `bounds` (vertically centred).
    virtual Rect textRectForBounds(const Rect& bounds, int numberOfLines) const;
    // Draws the text into `rect` (subclasses add insets here).
    virtual void drawTextInRect(GraphicsContext& ctx, const Rect& rect);
    void draw(GraphicsContext& ctx, const Rect& rect) override;
    std::string debugDescription() const override;
    std::optional<Rect> rectForText(const std::string& t) const override {
        return !text_.empty() && t == text_ ? std::optional<Rect>(bounds()) : std::nullopt;
    }

protected:
    explicit Label(Rect frame);
    // A layout of the text for a box, with shrinking applied.
    TextLayout layoutFor(Size box, bool dark) const;

private:
    void changed();
    std::string text_;
    std::optional<AttributedString> attributed_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::labelColor();
    std::optional<Color> highlightedColor_;
    bool highlighted_ = false, enabled_ = true;
    TextAlignment alignment_ = TextAlignment::Left;
    int lines_ = 1;
    LineBreakMode mode_ = LineBreakMode::TruncateTail;
    bool adjusts_ = false;
    double minScale_ = 0;
    double lineSpacing_ = 0;
    std::optional<Color> shadowColor_;
    Size shadowOffset_{0, -1};
    double maxLayoutWidth_ = 0;
    struct Cache { Size box; bool dark; Color color; std::shared_ptr<TextLayout> layout; double fontSize; };
    mutable std::optional<Cache> cache_;
};

}  // namespace platform
