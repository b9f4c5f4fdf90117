#include "platform/widgets/WidgetView.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"

namespace platform {
namespace {

unsigned gLayoutPass = 1;

double mainOf(Size s, bool vertical) { return vertical ? s.height : s.width; }
double crossOf(Size s, bool vertical) { return vertical ? s.width : s.height; }
Size makeSize(double main, double cross, bool vertical) { return vertical ? Size{cross, main} : Size{main, cross}; }

double alignOffset(double free, HorizontalAlignment a) {
    if (a == HorizontalAlignment::leading) return 0;
    if (a == HorizontalAlignment::trailing) return free;
    return free / 2;
}
double alignOffset(double free, VerticalAlignment a) {
    if (a == VerticalAlignment::top) return 0;
    if (a == VerticalAlignment::bottom) return free;
    return free / 2;
}

Rect aligned(Size size, const Rect& in, WidgetAlignment alignment) {
    return {in.x() + alignOffset(in.width() - size.width, alignment.horizontal),
            in.y() + alignOffset(in.height() - size.height, alignment.vertical), size.width, size.height};
}

double clampFinite(double v, double lo, double hi) {
    if (!std::isnan(lo)) v = std::max(v, lo);
    if (!std::isnan(hi)) v = std::min(v, hi);
    return v;
}

// What a flexible frame proposes to its content in one dimension.
double flexProposal(double p, double lo, double hi) {
    if (std::isinf(p)) return p;
    return clampFinite(p, lo, hi);
}

// The size of a flexible frame in one dimension, from what it was offered and what the content took.
double flexSize(double p, double child, double lo, double hi) {
    const bool hasLo = !std::isnan(lo), hasHi = !std::isnan(hi);
    if (!hasLo && !hasHi) return child;
    if (hasLo && hasHi) return std::isinf(p) ? clampFinite(child, lo, hi) : clampFinite(p, lo, hi);
    if (hasLo) return std::max(lo, child);
    return std::min(hi, child);
}

}  // namespace

std::shared_ptr<WidgetView> WidgetView::create() { return std::shared_ptr<WidgetView>(new WidgetView()); }

WidgetView& WidgetView::padding(EdgeInsets insets) {
    modifiers_.push_back(Padding{insets});
    return *this;
}

WidgetView& WidgetView::fixedFrame(double width, double height, WidgetAlignment alignment) {
    modifiers_.push_back(FixedFrame{width, height, alignment});
    return *this;
}

WidgetView& WidgetView::flexibleFrame(double minWidth, double maxWidth, double minHeight, double maxHeight,
                                      WidgetAlignment alignment) {
    modifiers_.push_back(FlexFrame{minWidth, maxWidth, minHeight, maxHeight, alignment});
    return *this;
}

WidgetView& WidgetView::background(const Color& color, double cornerRadius) {
    background_ = color;
    backgroundRadius_ = cornerRadius;
    return *this;
}

WidgetView& WidgetView::background(WidgetViewPtr view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) insertSubview(backgroundView_, 0);
    return *this;
}

bool WidgetView::isAccentable() const {
    for (const View* v = this; v; v = v->superview())
        if (auto w = dynamic_cast<const WidgetView*>(v); w && w->accentable_) return true;
    return false;
}

void WidgetView::setRenderingMode(WidgetRenderingMode mode, Color accent) {
    mode_ = mode;
    accent_ = accent;
    setNeedsDisplay();
}

WidgetRenderingMode WidgetView::renderingMode() const {
    for (const View* v = this; v; v = v->superview())
        if (auto w = dynamic_cast<const WidgetView*>(v); w && w->mode_) return *w->mode_;
    return WidgetRenderingMode::fullColor;
}

Color WidgetView::accentColor() const {
    for (const View* v = this; v; v = v->superview())
        if (auto w = dynamic_cast<const WidgetView*>(v); w && w->mode_) return w->accent_;
    return Color::rgb(90, 170, 255);
}

Color WidgetView::displayColor(const Color& c) const {
    if (renderingMode() == WidgetRenderingMode::fullColor) return c;
    const Color base = isAccentable() ? accentColor() : Color::whiteColor();
    return base.withAlpha(c.resolved(isDarkAppearance()).alpha());
}

std::vector<WidgetViewPtr> WidgetView::layoutChildren() const {
    std::vector<WidgetViewPtr> out;
    for (const auto& s : subviews())
        if (s != backgroundView_)
            if (auto w = std::dynamic_pointer_cast<WidgetView>(s)) out.push_back(w);
    return out;
}

Size WidgetView::fit(Size proposal) {
    if (cachePass_ != gLayoutPass) {
        fitCache_.clear();
        cachePass_ = gLayoutPass;
    }
    for (const auto& [p, s] : fitCache_)
        if (p == proposal) return s;
    const Size s = fitLayer(static_cast<int>(modifiers_.size()) - 1, proposal);
    fitCache_.emplace_back(proposal, s);
    return s;
}

Size WidgetView::fitLayer(int layer, Size p) {
    if (layer < 0) return contentFit(p);
    const Modifier& m = modifiers_[static_cast<std::size_t>(layer)];
    if (auto pad = std::get_if<Padding>(&m)) {
        const EdgeInsets& e = pad->insets;
        const Size inner{std::max(0.0, p.width - e.left - e.right), std::max(0.0, p.height - e.top - e.bottom)};
        const Size s = fitLayer(layer - 1, inner);
        return {s.width + e.left + e.right, s.height + e.top + e.bottom};
    }
    if (auto f = std::get_if<FixedFrame>(&m)) {
        const Size inner{std::isnan(f->width) ? p.width : f->width, std::isnan(f->height) ? p.height : f->height};
        const Size s = fitLayer(layer - 1, inner);
        return {std::isnan(f->width) ? s.width : f->width, std::isnan(f->height) ? s.height : f->height};
    }
    const auto& f = std::get<FlexFrame>(m);
    const Size inner{flexProposal(p.width, f.minWidth, f.maxWidth), flexProposal(p.height, f.minHeight, f.maxHeight)};
    const Size s = fitLayer(layer - 1, inner);
    return {flexSize(p.width, s.width, f.minWidth, f.maxWidth), flexSize(p.height, s.height, f.minHeight, f.maxHeight)};
}

void WidgetView::place(const Rect& rect) {
    setTransform(AffineTransform::identity());
    setFrame(rect);
    if (backgroundView_) backgroundView_->place({0, 0, rect.width(), rect.height()});
    placeLayer(static_cast<int>(modifiers_.size()) - 1, {0, 0, rect.width(), rect.height()});
    applyClip();
    if (rotation_ != 0) setTransform(AffineTransform::rotation(rotation_));
    setNeedsDisplay();
}

void WidgetView::placeLayer(int layer, const Rect& rect) {
    if (layer < 0) {
        contentRect_ = rect;
        placeContent(rect);
        return;
    }
    const Modifier& m = modifiers_[static_cast<std::size_t>(layer)];
    if (auto pad = std::get_if<Padding>(&m)) {
        const EdgeInsets& e = pad->insets;
        placeLayer(layer - 1, {rect.x() + e.left, rect.y() + e.top, std::max(0.0, rect.width() - e.left - e.right),
                               std::max(0.0, rect.height() - e.top - e.bottom)});
        return;
    }
    if (auto f = std::get_if<FixedFrame>(&m)) {
        const Size inner{std::isnan(f->width) ? rect.width() : f->width, std::isnan(f->height) ? rect.height() : f->height};
        placeLayer(layer - 1, aligned(fitLayer(layer - 1, inner), rect, f->alignment));
        return;
    }
    const auto& f = std::get<FlexFrame>(m);
    const Size inner{flexProposal(rect.width(), f.minWidth, f.maxWidth),
                     flexProposal(rect.height(), f.minHeight, f.maxHeight)};
    placeLayer(layer - 1, aligned(fitLayer(layer - 1, inner), rect, f.alignment));
}

void WidgetView::applyClip() {
    const Size s = bounds().size;
    switch (clip_) {
        case Clip::none: return;
        case Clip::circle: setCornerRadius(std::min(s.width, s.height) / 2); break;
        case Clip::rounded: setCornerRadius(clipRadius_); break;
    }
    setClipsToBounds(true);
}

void WidgetView::layoutAsRoot(Size size) {
    ++gLayoutPass;
    place({0, 0, size.width, size.height});
}

Size WidgetView::contentFit(Size p) {
    // A plain view groups its children as a depth stack would.
    Size out{0, 0};
    const auto children = layoutChildren();
    if (children.empty()) return {std::isinf(p.width) ? 0 : p.width, std::isinf(p.height) ? 0 : p.height};
    for (const auto& c : children) {
        const Size s = c->fit(p);
        out.width = std::max(out.width, s.width);
        out.height = std::max(out.height, s.height);
    }
    return out;
}

void WidgetView::placeContent(const Rect& bounds) {
    for (const auto& c : layoutChildren()) c->place(aligned(c->fit(bounds.size), bounds, {}));
}

void WidgetView::draw(GraphicsContext& ctx, const Rect&) {
    if (background_) {
        const Color c = displayColor(*background_);
        if (c.alpha() > 0) {
            ctx.setFillColor(c);
            const Rect r = bounds();
            ctx.fill(backgroundRadius_ > 0 ? Path::roundedRect(r, backgroundRadius_) : Path::rect(r));
        }
    }
    drawContent(ctx, contentRect_);
}

// --- Stacks -------------------------------------------------------------------------------------

std::shared_ptr<StackView> StackView::create(Axis axis, WidgetAlignment alignment, double spacing) {
    return std::shared_ptr<StackView>(new StackView(axis, alignment, spacing));
}

StackView::StackView(Axis axis, WidgetAlignment alignment, double spacing)
    : axis_(axis), alignment_(alignment), spacing_(std::isnan(spacing) ? kWidgetDefaultSpacing : spacing) {}

StackView& StackView::add(WidgetViewPtr child) {
    if (child) addSubview(child);
    return *this;
}

StackView& StackView::add(std::initializer_list<WidgetViewPtr> children) {
    for (const auto& c : children) add(c);
    return *this;
}

std::vector<Size> StackView::sizesFor(Size p) {
    const auto children = layoutChildren();
    std::vector<Size> sizes(children.size());
    if (axis_ == Axis::depth) {
        for (std::size_t i = 0; i < children.size(); ++i) sizes[i] = children[i]->fit(p);
        return sizes;
    }
    const bool vertical = axis_ == Axis::vertical;
    const double cross = crossOf(p, vertical);
    const double main = mainOf(p, vertical);
    if (std::isinf(main)) {
        for (std::size_t i = 0; i < children.size(); ++i) sizes[i] = children[i]->fit(p);
        return sizes;
    }
    const std::size_t n = children.size();
    std::vector<double> minMain(n), flex(n);
    for (std::size_t i = 0; i < n; ++i) {
        minMain[i] = mainOf(children[i]->fit(makeSize(0, cross, vertical)), vertical);
        flex[i] = children[i]->isSpacer() ? kWidgetInfinity
                                          : mainOf(children[i]->fit(makeSize(kWidgetInfinity, cross, vertical)), vertical) -
                                                minMain[i];
    }
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Higher priorities first; within one, the least flexible first and the spacers last: a
    // spacer takes what the others leave (at least its minimum length).
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (children[a]->priority() != children[b]->priority()) return children[a]->priority() > children[b]->priority();
        if (children[a]->isSpacer() != children[b]->isSpacer()) return children[b]->isSpacer();
        return flex[a] < flex[b];
    });
    double remaining = main - (n > 1 ? spacing_ * static_cast<double>(n - 1) : 0.0);
    std::size_t k = 0;
    while (k < n) {
        const double priority = children[order[k]]->priority();
        std::size_t end = k;
        while (end < n && children[order[end]]->priority() == priority) ++end;
        double reserved = 0;
        for (std::size_t j = end; j < n; ++j) reserved += minMain[order[j]];
        double available = remaining - reserved;
        std::size_t spacers = 0;
        double spacerMinimum = 0;
        for (std::size_t j = k; j < end; ++j)
            if (children[order[j]]->isSpacer()) {
                ++spacers;
                spacerMinimum += minMain[order[j]];
            }
        for (std::size_t j = k; j < end; ++j) {
            const std::size_t i = order[j];
            const bool spacer = children[i]->isSpacer();
            const std::size_t sharing = spacer ? end - j : end - j - spacers;
            const double share =
                std::max(0.0, (available - (spacer ? 0.0 : spacerMinimum)) / static_cast<double>(std::max<std::size_t>(1, sharing)));
            sizes[i] = children[i]->fit(makeSize(share, cross, vertical));
            const double used = mainOf(sizes[i], vertical);
            available -= used;
            remaining -= used;
        }
        k = end;
    }
    return sizes;
}

Size StackView::contentFit(Size p) {
    const auto sizes = sizesFor(p);
    if (sizes.empty()) return {0, 0};
    if (axis_ == Axis::depth) {
        Size out{0, 0};
        for (const Size& s : sizes) out = {std::max(out.width, s.width), std::max(out.height, s.height)};
        return out;
    }
    const bool vertical = axis_ == Axis::vertical;
    double main = spacing_ * static_cast<double>(sizes.size() - 1), cross = 0;
    for (const Size& s : sizes) {
        main += mainOf(s, vertical);
        cross = std::max(cross, crossOf(s, vertical));
    }
    return makeSize(main, cross, vertical);
}

void StackView::placeContent(const Rect& bounds) {
    const auto children = layoutChildren();
    const auto sizes = sizesFor(bounds.size);
    if (axis_ == Axis::depth) {
        for (std::size_t i = 0; i < children.size(); ++i) children[i]->place(aligned(sizes[i], bounds, alignment_));
        return;
    }
    const bool vertical = axis_ == Axis::vertical;
    double at = vertical ? bounds.y() : bounds.x();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Size s = sizes[i];
        if (vertical) {
            const double x = bounds.x() + alignOffset(bounds.width() - s.width, alignment_.horizontal);
            children[i]->place({x, at, s.width, s.height});
            at += s.height + spacing_;
        } else {
            const double y = bounds.y() + alignOffset(bounds.height() - s.height, alignment_.vertical);
            children[i]->place({at, y, s.width, s.height});
            at += s.width + spacing_;
        }
    }
}

WidgetViewPtr VStack(std::initializer_list<WidgetViewPtr> children, HorizontalAlignment alignment, double spacing) {
    auto s = StackView::create(StackView::Axis::vertical, {alignment, VerticalAlignment::center}, spacing);
    s->add(children);
    return s;
}

WidgetViewPtr HStack(std::initializer_list<WidgetViewPtr> children, VerticalAlignment alignment, double spacing) {
    auto s = StackView::create(StackView::Axis::horizontal, {HorizontalAlignment::center, alignment}, spacing);
    s->add(children);
    return s;
}

WidgetViewPtr ZStack(std::initializer_list<WidgetViewPtr> children, WidgetAlignment alignment) {
    auto s = StackView::create(StackView::Axis::depth, alignment);
    s->add(children);
    return s;
}

// --- Spacer and geometry reader -----------------------------------------------------------------

std::shared_ptr<SpacerView> SpacerView::create(double minLength) {
    return std::shared_ptr<SpacerView>(new SpacerView(minLength));
}

Size SpacerView::contentFit(Size p) {
    auto stack = dynamic_cast<const StackView*>(superview());
    if (!stack || stack->axis() == StackView::Axis::depth) return {0, 0};
    const bool vertical = stack->axis() == StackView::Axis::vertical;
    const double main = mainOf(p, vertical);
    return makeSize(std::isinf(main) ? minLength_ : std::max(minLength_, main), 0, vertical);
}

WidgetViewPtr Spacer(double minLength) { return SpacerView::create(minLength); }

std::shared_ptr<GeometryReaderView> GeometryReaderView::create(Builder builder) {
    return std::shared_ptr<GeometryReaderView>(new GeometryReaderView(std::move(builder)));
}

Size GeometryReaderView::contentFit(Size p) {
    return {std::isinf(p.width) ? 10 : p.width, std::isinf(p.height) ? 10 : p.height};
}

void GeometryReaderView::placeContent(const Rect& bounds) {
    if (content_) content_->removeFromSuperview();
    content_ = builder_ ? builder_(bounds.size) : nullptr;
    if (!content_) return;
    addSubview(content_);
    content_->place(aligned(content_->fit(bounds.size), bounds, WidgetAlignment::topLeading()));
}

// --- Text ---------------------------------------------------------------------------------------

std::shared_ptr<TextWidgetView> TextWidgetView::create(std::string text, double fontSize, Color color) {
    return std::shared_ptr<TextWidgetView>(new TextWidgetView(std::move(text), fontSize, color));
}

WidgetViewPtr Text(std::string text, double fontSize, Color color) {
    return TextWidgetView::create(std::move(text), fontSize, color);
}

Size TextWidgetView::naturalSize() const {
    if (!natural_) natural_ = TextLayout(text_, Font::systemFont(fontSize_), color_).size();
    return *natural_;
}

double TextWidgetView::scaleFor(double width) const {
    const double natural = naturalSize().width;
    if (natural <= 0 || std::isinf(width) || width >= natural) return 1.0;
    return std::max(minimumScale_, width / natural);
}

// A text on several lines breaks between words; a word wider than the line shrinks the whole
// text (down to the minimum scale factor) before it would be broken inside.
double TextWidgetView::wordScaleFor(double width) const {
    if (minimumScale_ >= 1 || std::isinf(width) || width <= 0) return 1.0;
    if (!widestWord_) {
        double widest = 0;
        std::size_t start = 0;
        while (start < text_.size()) {
            const std::size_t end = std::min(text_.find_first_of(" \n\t", start), text_.size());
            if (end > start)
                widest = std::max(widest, TextLayout(text_.substr(start, end - start), Font::systemFont(fontSize_), color_).size().width);
            start = end + 1;
        }
        widestWord_ = widest;
    }
    if (*widestWord_ <= width) return 1.0;
    // Sizes are measured in whole steps of the font: a hundredth below the ratio keeps the word whole.
    return std::max(minimumScale_, width / *widestWord_ - 0.01);
}

Size TextWidgetView::contentFit(Size p) {
    const Size natural = naturalSize();
    if (text_.empty()) return {0, 0};
    if (std::isinf(p.width) || p.width >= natural.width) return natural;
    if (lineLimit_ == 1) {
        const double s = scaleFor(p.width);
        return {std::min(natural.width * s, p.width), natural.height * s};
    }
    TextLayoutOptions options;
    options.width = std::max(1.0, p.width);
    options.numberOfLines = lineLimit_;
    options.lineBreakMode = LineBreakMode::WordWrap;
    const Size s = TextLayout(text_, Font::systemFont(fontSize_ * wordScaleFor(p.width)), color_, options).size();
    return {std::min(s.width, p.width), s.height};
}

void TextWidgetView::placeContent(const Rect& bounds) {
    scale_ = lineLimit_ == 1 ? scaleFor(bounds.width()) : wordScaleFor(bounds.width());
    truncated_ = naturalSize().width * scale_ > bounds.width() + 0.5 && lineLimit_ == 1;
}

void TextWidgetView::drawContent(GraphicsContext& ctx, const Rect& bounds) {
    if (text_.empty()) return;
    TextLayoutOptions options;
    options.width = bounds.width() + 0.5;
    options.numberOfLines = lineLimit_;
    options.lineBreakMode = lineLimit_ == 1 ? LineBreakMode::TruncateTail : LineBreakMode::WordWrap;
    if (lineLimit_ > 1) options.height = bounds.height() + 0.5;
    options.alignment = centered_ ? TextAlignment::Center : TextAlignment::Left;
    const Color c = displayColor(color_);
    TextLayout layout(text_, Font::systemFont(fontSize_ * scale_), c, options, ctx.isDarkAppearance());
    const double y = bounds.y() + std::max(0.0, (bounds.height() - layout.size().height) / 2);
    layout.draw(ctx, {bounds.x(), y});
}

std::optional<Rect> TextWidgetView::rectForText(const std::string& text) const {
    if (text != text_) return std::nullopt;
    return bounds();
}

std::string TextWidgetView::debugDescription() const { return "TextWidgetView \"" + text_ + "\""; }

// --- Shapes -------------------------------------------------------------------------------------

std::shared_ptr<ShapeView> ShapeView::create(Kind kind, Color fill, double cornerRadius) {
    return std::shared_ptr<ShapeView>(new ShapeView(kind, fill, cornerRadius));
}

std::shared_ptr<ShapeView> ShapeView::createPath(PathBuilder builder, Color fill) {
    auto v = std::shared_ptr<ShapeView>(new ShapeView(Kind::path, fill, 0));
    v->builder_ = std::move(builder);
    return v;
}

ShapeView& ShapeView::stroke(Color color, double width) {
    strokeColor_ = color;
    strokeWidth_ = width;
    return *this;
}

Size ShapeView::contentFit(Size p) {
    return {std::isinf(p.width) ? 0 : p.width, std::isinf(p.height) ? 0 : p.height};
}

void ShapeView::drawContent(GraphicsContext& ctx, const Rect& b) {
    Path path;
    switch (kind_) {
        case Kind::rectangle: path = Path::rect(b); break;
        case Kind::circle: {
            const double side = std::min(b.width(), b.height());
            const Rect square{b.x() + (b.width() - side) / 2, b.y() + (b.height() - side) / 2, side, side};
            if (blur_ > 0 && !strokeColor_) {
                // A blurred disc: full colour up to `blur` inside the edge, none `blur` outside it.
                const double r = side / 2;
                const Point c{square.x() + r, square.y() + r};
                const Color fill = displayColor(fill_).resolved(ctx.isDarkAppearance());
                Gradient g{{fill, fill, fill.withAlpha(0)}, {0, std::max(0.0, r - blur_) / (r + blur_), 1}};
                ctx.drawRadialGradient(g, c, 0, c, r + blur_);
                return;
            }
            path = Path::oval(square);
            break;
        }
        case Kind::roundedRectangle:
        case Kind::containerRelative: path = Path::roundedRect(b, std::min(radius_, std::min(b.width(), b.height()) / 2)); break;
        case Kind::path:
            if (builder_) {
                path = builder_(b.size);
                path.apply(AffineTransform::translation(b.x(), b.y()));
            }
            break;
    }
    if (path.isEmpty()) return;
    if (strokeColor_) {
        ctx.setStrokeColor(displayColor(*strokeColor_));
        path.lineWidth = strokeWidth_;
        ctx.setLineWidth(strokeWidth_);
        ctx.stroke(path);
    } else {
        ctx.setFillColor(displayColor(fill_));
        ctx.fill(path);
    }
}

// --- Images -------------------------------------------------------------------------------------

std::shared_ptr<ImageWidgetView> ImageWidgetView::create(const std::string& name) {
    return std::shared_ptr<ImageWidgetView>(new ImageWidgetView(name));
}

ImageWidgetView::ImageWidgetView(std::string name) : name_(std::move(name)), image_(Image::named(name_)) {
    // A name with a dot in it ("location.fill") is looked up with the picture's extension too.
    if (!image_) image_ = Image::named(name_ + ".svg");
}

Size ImageWidgetView::contentFit(Size p) {
    const Size own = image_ ? image_->size() : Size{0, 0};
    if (!resizable_) return own;
    if (!aspectFit_ || own.width <= 0 || own.height <= 0) {
        return {std::isinf(p.width) ? own.width : p.width, std::isinf(p.height) ? own.height : p.height};
    }
    const double sx = std::isinf(p.width) ? kWidgetInfinity : p.width / own.width;
    const double sy = std::isinf(p.height) ? kWidgetInfinity : p.height / own.height;
    double s = std::min(sx, sy);
    if (std::isinf(s)) s = 1;
    return {own.width * s, own.height * s};
}

void ImageWidgetView::drawContent(GraphicsContext& ctx, const Rect& b) {
    if (!image_) return;
    if (renderingMode() == WidgetRenderingMode::accented && desaturate_) {
        ctx.drawImage(*image_, b, Color::white(0.92));
        return;
    }
    if (tint_) {
        ctx.drawImage(*image_, b, displayColor(*tint_));
        return;
    }
    if (renderingMode() == WidgetRenderingMode::accented) {
        ctx.drawImage(*image_, b, displayColor(Color::whiteColor()));
        return;
    }
    ctx.drawImage(*image_, b);
}

// --- Looking at a tree --------------------------------------------------------------------------

std::optional<std::string> widgetLinkAt(View& root, Point point) {
    std::optional<std::string> found;
    std::function<void(View&, Point)> visit = [&](View& v, Point p) {
        if (v.isHidden()) return;
        if (!v.pointInside(p, nullptr)) return;
        if (auto w = dynamic_cast<WidgetView*>(&v); w && w->linkURL()) found = w->linkURL();
        for (const auto& s : v.subviews()) visit(*s, s->convertPointFrom(p, &v));
    };
    visit(root, point);
    return found;
}

std::vector<const TextWidgetView*> widgetTexts(const View& root) {
    std::vector<const TextWidgetView*> out;
    std::function<void(const View&)> visit = [&](const View& v) {
        if (auto t = dynamic_cast<const TextWidgetView*>(&v)) out.push_back(t);
        for (const auto& s : v.subviews()) visit(*s);
    };
    visit(root);
    return out;
}

}  // namespace platform
