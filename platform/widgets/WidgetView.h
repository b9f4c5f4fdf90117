#pragma once
// The views widgets are made of: platform::View trees laid out by a small stack layout.
//
// A widget view is asked what size it takes for a proposed size (fit) and then placed in a
// rectangle (place). Modifiers wrap the view in the order they are added, the last one outermost:
// padding and fixed or flexible frames change what is proposed to the view inside and what size
// comes back. Look modifiers (background, opacity, rotation, clip, link) apply to the whole,
// outermost rectangle. Stacks propose their space to the least flexible children first, higher
// layout priorities before lower ones; spacers take what is left.
//
// Drawing follows the root's rendering mode: in the accented mode every colour is drawn white,
// except in views marked accentable, which take the accent colour.
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Path.h"
#include "platform/ui/View.h"
#include "platform/widgets/WidgetFamily.h"

namespace platform {

inline constexpr double kWidgetInfinity = std::numeric_limits<double>::infinity();

enum class HorizontalAlignment { leading, center, trailing };
enum class VerticalAlignment { top, center, bottom };
struct WidgetAlignment {
    HorizontalAlignment horizontal = HorizontalAlignment::center;
    VerticalAlignment vertical = VerticalAlignment::center;
    static constexpr WidgetAlignment center() { return {}; }
    static constexpr WidgetAlignment topLeading() { return {HorizontalAlignment::leading, VerticalAlignment::top}; }
    static constexpr WidgetAlignment leading() { return {HorizontalAlignment::leading, VerticalAlignment::center}; }
    static constexpr WidgetAlignment top() { return {HorizontalAlignment::center, VerticalAlignment::top}; }
};

class WidgetView;
using WidgetViewPtr = std::shared_ptr<WidgetView>;

class WidgetView : public View {
public:
    static std::shared_ptr<WidgetView> create();

    // --- Modifiers (each wraps what was there before) -----------------------------------------
    WidgetView& padding(EdgeInsets insets);
    WidgetView& padding(double all = kWidgetDefaultPadding) { return padding(EdgeInsets(all, all, all, all)); }
    // A fixed frame; NaN leaves that dimension to the view inside.
    WidgetView& fixedFrame(double width, double height, WidgetAlignment alignment = {});
    // A flexible frame; NaN for a bound that is not given.
    WidgetView& flexibleFrame(double minWidth, double maxWidth, double minHeight, double maxHeight,
                              WidgetAlignment alignment = {});
    WidgetView& layoutPriority(double priority) { priority_ = priority; return *this; }
    double priority() const { return priority_; }
    // A colour behind the view, in its rectangle or its rounded rectangle.
    WidgetView& background(const Color& color, double cornerRadius = 0);
    // A view behind this one, given exactly this view's rectangle.
    WidgetView& background(WidgetViewPtr view);
    WidgetView& opacity(double value) { setAlpha(value); return *this; }
    // Turns the view about its centre (positive: clockwise on screen).
    WidgetView& rotation(double radians) { rotation_ = radians; return *this; }
    WidgetView& clipCircle() { clip_ = Clip::circle; return *this; }
    WidgetView& clipRoundedRect(double radius) { clip_ = Clip::rounded; clipRadius_ = radius; return *this; }
    // A click inside opens this link (the deepest view with a link wins).
    WidgetView& link(std::string url) { link_ = std::move(url); return *this; }
    const std::optional<std::string>& linkURL() const { return link_; }
    // Part of the accent group: drawn in the accent tint in the accented mode.
    WidgetView& accentable(bool on = true) { accentable_ = on; return *this; }
    bool isAccentable() const;

    // --- Layout -------------------------------------------------------------------------------
    // The size this view takes when offered `proposal` (a dimension may be infinite: the ideal).
    Size fit(Size proposal);
    // Places the view: its frame in the superview's coordinates is `rect`.
    void place(const Rect& rect);
    // Lays out the tree as the root of a widget of `size`, at the origin.
    void layoutAsRoot(Size size);
    virtual bool isSpacer() const { return false; }

    // --- Rendering mode -----------------------------------------------------------------------
    // Set on the root; read by every view below it.
    void setRenderingMode(WidgetRenderingMode mode, Color accent = Color::rgb(90, 170, 255));
    WidgetRenderingMode renderingMode() const;
    Color accentColor() const;
    // `c` as drawn in the current rendering mode.
    Color displayColor(const Color& c) const;

    void draw(GraphicsContext& ctx, const Rect& rect) override;

protected:
    WidgetView() = default;
    // The content's size for a proposal (inside every modifier). The base takes what it is given,
    // or nothing when it is infinite.
    virtual Size contentFit(Size proposal);
    // Places the subviews within `bounds` (the content's rectangle, in this view's coordinates).
    virtual void placeContent(const Rect& bounds);
    // Draws the content in `bounds` (the content's rectangle).
    virtual void drawContent(GraphicsContext& ctx, const Rect& bounds) {}
    // Children that take part in the layout (not a background view).
    std::vector<WidgetViewPtr> layoutChildren() const;

private:
    struct Padding { EdgeInsets insets; };
    struct FixedFrame { double width, height; WidgetAlignment alignment; };
    struct FlexFrame { double minWidth, maxWidth, minHeight, maxHeight; WidgetAlignment alignment; };
    using Modifier = std::variant<Padding, FixedFrame, FlexFrame>;
    enum class Clip { none, circle, rounded };

    Size fitLayer(int layer, Size proposal);
    void placeLayer(int layer, const Rect& rect);
    void applyClip();

    std::vector<Modifier> modifiers_;
    double priority_ = 0;
    std::optional<Color> background_;
    double backgroundRadius_ = 0;
    WidgetViewPtr backgroundView_;
    double rotation_ = 0;
    Clip clip_ = Clip::none;
    double clipRadius_ = 0;
    std::optional<std::string> link_;
    bool accentable_ = false;
    std::optional<WidgetRenderingMode> mode_;
    Color accent_;
    Rect contentRect_;
    // Answers of fit for the current layout pass.
    std::vector<std::pair<Size, Size>> fitCache_;
    unsigned cachePass_ = 0;
};

// --- Containers ---------------------------------------------------------------------------------

class StackView : public WidgetView {
public:
    enum class Axis { vertical, horizontal, depth };
    // `spacing` NaN: the default spacing. Alignment: across the axis (vertical stacks: leading,
    // centre or trailing; horizontal: top, centre or bottom); depth stacks use both.
    static std::shared_ptr<StackView> create(Axis axis, WidgetAlignment alignment = {},
                                             double spacing = std::numeric_limits<double>::quiet_NaN());
    StackView& add(WidgetViewPtr child);
    StackView& add(std::initializer_list<WidgetViewPtr> children);
    Axis axis() const { return axis_; }

protected:
    StackView(Axis axis, WidgetAlignment alignment, double spacing);
    Size contentFit(Size proposal) override;
    void placeContent(const Rect& bounds) override;

private:
    // Main-axis sizes of the children for a proposal.
    std::vector<Size> sizesFor(Size proposal);
    Axis axis_;
    WidgetAlignment alignment_;
    double spacing_;
};

WidgetViewPtr VStack(std::initializer_list<WidgetViewPtr> children,
                     HorizontalAlignment alignment = HorizontalAlignment::center,
                     double spacing = std::numeric_limits<double>::quiet_NaN());
WidgetViewPtr HStack(std::initializer_list<WidgetViewPtr> children,
                     VerticalAlignment alignment = VerticalAlignment::center,
                     double spacing = std::numeric_limits<double>::quiet_NaN());
WidgetViewPtr ZStack(std::initializer_list<WidgetViewPtr> children, WidgetAlignment alignment = {});

// A flexible gap along the stack that holds it; at least `minLength` long.
class SpacerView : public WidgetView {
public:
    static std::shared_ptr<SpacerView> create(double minLength = 0);
    bool isSpacer() const override { return true; }
    double minLength() const { return minLength_; }

protected:
    explicit SpacerView(double minLength) : minLength_(minLength) {}
    Size contentFit(Size proposal) override;

private:
    double minLength_;
};
WidgetViewPtr Spacer(double minLength = 0);

// Hands the size it is given (all of it) to a builder that makes its content.
class GeometryReaderView : public WidgetView {
public:
    using Builder = std::function<WidgetViewPtr(Size size)>;
    static std::shared_ptr<GeometryReaderView> create(Builder builder);

protected:
    explicit GeometryReaderView(Builder builder) : builder_(std::move(builder)) {}
    Size contentFit(Size proposal) override;
    void placeContent(const Rect& bounds) override;

private:
    Builder builder_;
    WidgetViewPtr content_;
};

// --- Leaves -------------------------------------------------------------------------------------

// One text in the system font. With a line limit of 1 it shrinks down to its minimum scale
// factor when it does not fit, then is cut with an ellipsis. On several lines it breaks between
// words, and shrinks (as far as its minimum scale factor) for a word wider than the line.
class TextWidgetView : public WidgetView {
public:
    static std::shared_ptr<TextWidgetView> create(std::string text, double fontSize, Color color);
    TextWidgetView& minimumScaleFactor(double f) { minimumScale_ = f; return *this; }
    TextWidgetView& lineLimit(int lines) { lineLimit_ = lines; return *this; }  // 0: none
    TextWidgetView& multilineCenter() { centered_ = true; return *this; }
    const std::string& text() const { return text_; }
    double fontSize() const { return fontSize_; }
    // The point size drawn after the last layout (smaller when the text shrank).
    double shownFontSize() const { return fontSize_ * scale_; }
    bool isTruncated() const { return truncated_; }
    std::optional<Rect> rectForText(const std::string& text) const override;
    std::string debugDescription() const override;

protected:
    TextWidgetView(std::string text, double fontSize, Color color) : text_(std::move(text)), fontSize_(fontSize), color_(color) {}
    Size contentFit(Size proposal) override;
    void placeContent(const Rect& bounds) override;
    void drawContent(GraphicsContext& ctx, const Rect& bounds) override;

private:
    double scaleFor(double width) const;
    double wordScaleFor(double width) const;
    Size naturalSize() const;
    std::string text_;
    double fontSize_;
    Color color_;
    double minimumScale_ = 1.0;
    int lineLimit_ = 0;
    bool centered_ = false;
    mutable std::optional<Size> natural_;
    mutable std::optional<double> widestWord_;
    double scale_ = 1.0;
    bool truncated_ = false;
};

// A shape filling (or stroking) the space it is given.
class ShapeView : public WidgetView {
public:
    enum class Kind { rectangle, circle, roundedRectangle, containerRelative, path };
    using PathBuilder = std::function<Path(Size size)>;
    static std::shared_ptr<ShapeView> create(Kind kind, Color fill, double cornerRadius = 0);
    static std::shared_ptr<ShapeView> createPath(PathBuilder builder, Color fill);
    // Draws the outline only, `width` wide, instead of filling.
    ShapeView& stroke(Color color, double width);
    // Blurs the shape by `radius` points (circles: a soft edge from radius inside to radius outside).
    ShapeView& blur(double radius) { blur_ = radius; return *this; }
    Kind kind() const { return kind_; }
    Color fillColor() const { return fill_; }

protected:
    ShapeView(Kind kind, Color fill, double radius) : kind_(kind), fill_(fill), radius_(radius) {}
    Size contentFit(Size proposal) override;
    void drawContent(GraphicsContext& ctx, const Rect& bounds) override;

private:
    Kind kind_;
    Color fill_;
    double radius_;
    PathBuilder builder_;
    std::optional<Color> strokeColor_;
    double strokeWidth_ = 1;
    double blur_ = 0;
};

// An image of the resources by name. Resizable images take the space they are given (scaled to
// fit their aspect ratio when asked); others keep their own size.
class ImageWidgetView : public WidgetView {
public:
    static std::shared_ptr<ImageWidgetView> create(const std::string& name);
    ImageWidgetView& resizable(bool aspectFit = false) { resizable_ = true; aspectFit_ = aspectFit; return *this; }
    // In the accented mode the image is drawn without its colours.
    ImageWidgetView& desaturatedWhenAccented() { desaturate_ = true; return *this; }
    ImageWidgetView& tint(Color color) { tint_ = color; return *this; }
    const std::string& name() const { return name_; }
    bool hasImage() const { return image_ != nullptr; }

protected:
    explicit ImageWidgetView(std::string name);
    Size contentFit(Size proposal) override;
    void drawContent(GraphicsContext& ctx, const Rect& bounds) override;

private:
    std::string name_;
    std::shared_ptr<Image> image_;
    bool resizable_ = false, aspectFit_ = false, desaturate_ = false;
    std::optional<Color> tint_;
};

WidgetViewPtr Text(std::string text, double fontSize, Color color);

// --- Looking at a laid-out tree -----------------------------------------------------------------

// The link of the deepest view with a link under `point` (root coordinates).
std::optional<std::string> widgetLinkAt(View& root, Point point);
// Every text shown in the tree, depth first.
std::vector<const TextWidgetView*> widgetTexts(const View& root);

}  // namespace platform
