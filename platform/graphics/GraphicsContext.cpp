#include "platform/graphics/GraphicsContext.h"

#include "platform/graphics/CoverageMask.h"
#include "platform/graphics/ImageTarget.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/graphics/ParallelStrips.h"

namespace platform {

void appendPathToCairo(cairo_t* cr, const Path& path);

GraphicsContext::GraphicsContext(cairo_t* cr, bool dark) : cr_(cr), dark_(dark) {}
GraphicsContext::~GraphicsContext() = default;

void GraphicsContext::saveGState() {
    cairo_save(cr_);
    stack_.push_back({fill_, stroke_, alpha_, shadow_});
}

void GraphicsContext::restoreGState() {
    if (stack_.empty()) return;
    cairo_restore(cr_);
    fill_ = stack_.back().fill;
    stroke_ = stack_.back().stroke;
    alpha_ = stack_.back().alpha;
    shadow_ = stack_.back().shadow;
    stack_.pop_back();
}

void GraphicsContext::translate(double tx, double ty) { cairo_translate(cr_, tx, ty); }
void GraphicsContext::scale(double sx, double sy) { cairo_scale(cr_, sx, sy); }
void GraphicsContext::rotate(double r) { cairo_rotate(cr_, r); }

void GraphicsContext::concat(const AffineTransform& t) {
    cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
    cairo_transform(cr_, &m);
}

AffineTransform GraphicsContext::ctm() const {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

void GraphicsContext::setFillColor(const Color& c) { fill_ = c; }
void GraphicsContext::setStrokeColor(const Color& c) { stroke_ = c; }
void GraphicsContext::setLineWidth(double w) { cairo_set_line_width(cr_, w); }

void GraphicsContext::setLineCap(LineCap cap) {
    cairo_set_line_cap(cr_, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                            : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                     : CAIRO_LINE_CAP_BUTT);
}

void GraphicsContext::setLineJoin(LineJoin join) {
    cairo_set_line_join(cr_, join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                             : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                       : CAIRO_LINE_JOIN_MITER);
}

void GraphicsContext::setMiterLimit(double l) { cairo_set_miter_limit(cr_, l); }

void GraphicsContext::setLineDash(double phase, const std::vector<double>& lengths) {
    cairo_set_dash(cr_, lengths.empty() ? nullptr : lengths.data(), static_cast<int>(lengths.size()), phase);
}

void GraphicsContext::setAlpha(double a) { alpha_ = std::clamp(a, 0.0, 1.0); }

void GraphicsContext::setBlendMode(BlendMode mode) {
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
    switch (mode) {
        case BlendMode::Normal: op = CAIRO_OPERATOR_OVER; break;
        case BlendMode::Multiply: op = CAIRO_OPERATOR_MULTIPLY; break;
        case BlendMode::Screen: op = CAIRO_OPERATOR_SCREEN; break;
        case BlendMode::Overlay: op = CAIRO_OPERATOR_OVERLAY; break;
        case BlendMode::Clear: op = CAIRO_OPERATOR_CLEAR; break;
        case BlendMode::Copy: op = CAIRO_OPERATOR_SOURCE; break;
        case BlendMode::SourceIn: op = CAIRO_OPERATOR_ATOP; break;
        case BlendMode::DestinationOut: op = CAIRO_OPERATOR_DEST_OUT; break;
        case BlendMode::Difference: op = CAIRO_OPERATOR_DIFFERENCE; break;
    }
    cairo_set_operator(cr_, op);
}

void GraphicsContext::setShouldAntialias(bool on) {
    cairo_set_antialias(cr_, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void GraphicsContext::setShadow(Size offset, double blur, const Color& color) {
    if (color.alpha() <= 0) { shadow_.reset(); return; }
    shadow_ = Shadow{offset, std::max(0.0, blur), color};
}

void GraphicsContext::clearShadow() { shadow_.reset(); }

void GraphicsContext::beginPath() { cairo_new_path(cr_); }
void GraphicsContext::moveTo(Point p) { cairo_move_to(cr_, p.x, p.y); }

void GraphicsContext::addLineTo(Point p) { cairo_line_to(cr_, p.x, p.y); }

void GraphicsContext::addCurveTo(Point e, Point c1, Point c2) {
    cairo_curve_to(cr_, c1.x, c1.y, c2.x, c2.y, e.x, e.y);
}

void GraphicsContext::addQuadCurveTo(Point e, Point c) {
    double x0, y0;
    if (!cairo_has_current_point(cr_)) cairo_move_to(cr_, c.x, c.y);
    cairo_get_current_point(cr_, &x0, &y0);
    cairo_curve_to(cr_, x0 + 2.0 / 3 * (c.x - x0), y0 + 2.0 / 3 * (c.y - y0), e.x + 2.0 / 3 * (c.x - e.x),
                   e.y + 2.0 / 3 * (c.y - e.y), e.x, e.y);
}

void GraphicsContext::addArc(Point c, double r, double a0, double a1, bool clockwise) {
    if (clockwise) cairo_arc(cr_, c.x, c.y, r, a0, a1);
    else cairo_arc_negative(cr_, c.x, c.y, r, a0, a1);
}

void GraphicsContext::addRect(const Rect& r) { cairo_rectangle(cr_, r.x(), r.y(), r.width(), r.height()); }

void GraphicsContext::addEllipseInRect(const Rect& r) { appendPathToCairo(cr_, Path::oval(r)); }
void GraphicsContext::addPath(const Path& p) { appendPathToCairo(cr_, p); }
void GraphicsContext::closePath() { cairo_close_path(cr_); }

bool GraphicsContext::isPathEmpty() const {
    cairo_path_t* p = cairo_copy_path(cr_);
    bool empty = p->num_data == 0;
    cairo_path_destroy(p);
    return empty;
}

void GraphicsContext::setSource(const Color& c) {
    Color r = c.resolved(dark_);
    cairo_set_source_rgba(cr_, r.red(), r.green(), r.blue(), r.alpha() * alpha_);
}

namespace {
// While a shadow is set, limits the clip to what the current path paints plus the shadow's offset
// and blur, so the shadow group (sized by the clip) and its blur cover only that area instead of
// the whole target. The path itself is kept.
class ShadowArea {
public:
    ShadowArea(cairo_t* cr, bool active, bool stroke, double offsetX, double offsetY, double blur) : cr_(cr) {
        if (!active) return;
        double x0, y0, x1, y1;
        if (stroke) cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
        else cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
        if (!(x1 > x0) || !(y1 > y0)) return;
        const double pad = std::fabs(offsetX) + std::fabs(offsetY) + 3 * blur + 4;
        cairo_path_t* path = cairo_copy_path(cr);
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, x0 - pad, y0 - pad, x1 - x0 + 2 * pad, y1 - y0 + 2 * pad);
        cairo_clip(cr);
        cairo_append_path(cr, path);
        cairo_path_destroy(path);
        saved_ = true;
    }
    ~ShadowArea() {
        if (saved_) cairo_restore(cr_);
    }

private:
    cairo_t* cr_;
    bool saved_ = false;
};
}  // namespace

bool GraphicsContext::drawHardShadow(bool stroke, const Color& paint) {
    // A shadow this sharp is the same shape moved by its offset: drawn directly it spares the
    // group, the blur and three full-area composites per shape. The soft edge is kept as half the
    // blur added around the shape.
    if (!shadow_ || shadow_->blur > kHardShadowBlur) return false;
    const Color c = shadow_->color.resolved(dark_);
    const Color p = paint.resolved(dark_);
    cairo_path_t* path = cairo_copy_path(cr_);
    cairo_save(cr_);
    cairo_translate(cr_, shadow_->offset.width, shadow_->offset.height);
    cairo_new_path(cr_);
    cairo_append_path(cr_, path);
    cairo_set_source_rgba(cr_, c.red(), c.green(), c.blue(), c.alpha() * p.alpha() * alpha_);
    if (stroke) {
        cairo_set_line_width(cr_, cairo_get_line_width(cr_) + shadow_->blur / 2);
        coverage::strokeOrCairo(cr_);
    } else {
        if (shadow_->blur > 0) {
            cairo_set_line_width(cr_, shadow_->blur / 2);
            coverage::fillOrCairo(cr_, true);
            coverage::strokeOrCairo(cr_);
        } else {
            coverage::fillOrCairo(cr_);
        }
    }
    cairo_restore(cr_);
    cairo_new_path(cr_);
    cairo_append_path(cr_, path);
    cairo_path_destroy(path);
    return true;
}

void GraphicsContext::fillPath(bool evenOdd) {
    cairo_set_fill_rule(cr_, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    if (drawHardShadow(false, fill_)) {
        setSource(fill_);
        coverage::fillOrCairo(cr_);
        return;
    }
    ShadowArea area(cr_, shadow_.has_value(), false, shadow_ ? shadow_->offset.width : 0,
                    shadow_ ? shadow_->offset.height : 0, shadow_ ? shadow_->blur : 0);
    withShadow([&] {
        setSource(fill_);
        coverage::fillOrCairo(cr_);
    });
    cairo_new_path(cr_);
}

void GraphicsContext::strokePath() {
    if (drawHardShadow(true, stroke_)) {
        setSource(stroke_);
        coverage::strokeOrCairo(cr_);
        return;
    }
    ShadowArea area(cr_, shadow_.has_value(), true, shadow_ ? shadow_->offset.width : 0,
                    shadow_ ? shadow_->offset.height : 0, shadow_ ? shadow_->blur : 0);
    withShadow([&] {
        setSource(stroke_);
        coverage::strokeOrCairo(cr_);
    });
    cairo_new_path(cr_);
}

void GraphicsContext::fillAndStrokePath() {
    withShadow([&] {
        setSource(fill_);
        coverage::fillOrCairo(cr_, true);
        setSource(stroke_);
        coverage::strokeOrCairo(cr_);
    });
    cairo_new_path(cr_);
}

void GraphicsContext::clip(bool evenOdd) {
    cairo_set_fill_rule(cr_, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr_);
}

void GraphicsContext::fill(const Path& p, bool evenOdd) {
    cairo_new_path(cr_);
    addPath(p);
    fillPath(evenOdd);
}

void GraphicsContext::stroke(const Path& p) {
    cairo_save(cr_);
    cairo_set_line_width(cr_, p.lineWidth);
    cairo_new_path(cr_);
    addPath(p);
    strokePath();
    cairo_restore(cr_);
}

void GraphicsContext::fillRect(const Rect& r) {
    cairo_new_path(cr_);
    addRect(r);
    fillPath();
}

void GraphicsContext::strokeRect(const Rect& r) {
    cairo_new_path(cr_);
    addRect(r);
    strokePath();
}

void GraphicsContext::clearRect(const Rect& r) {
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr_, r.x(), r.y(), r.width(), r.height());
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void GraphicsContext::fillEllipse(const Rect& r) { fill(Path::oval(r)); }

void GraphicsContext::strokeEllipse(const Rect& r) {
    cairo_new_path(cr_);
    addEllipseInRect(r);
    strokePath();
}

void GraphicsContext::strokeLine(Point a, Point b) {
    cairo_new_path(cr_);
    cairo_move_to(cr_, a.x, a.y);
    cairo_line_to(cr_, b.x, b.y);
    strokePath();
}

void GraphicsContext::clipToRect(const Rect& r) {
    cairo_new_path(cr_);
    addRect(r);
    cairo_clip(cr_);
}

void GraphicsContext::clipToPath(const Path& p, bool evenOdd) {
    cairo_new_path(cr_);
    addPath(p);
    clip(evenOdd);
}

Rect GraphicsContext::clipBoundingBox() const {
    double x0, y0, x1, y1;
    cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

static void addStops(cairo_pattern_t* pat, const Gradient& g, bool dark, double alpha) {
    size_t n = g.colors.size();
    for (size_t i = 0; i < n; ++i) {
        double loc = i < g.locations.size() ? g.locations[i] : (n > 1 ? double(i) / (n - 1) : 0.0);
        Color c = g.colors[i].resolved(dark);
        cairo_pattern_add_color_stop_rgba(pat, loc, c.red(), c.green(), c.blue(), c.alpha() * alpha);
    }
}

void GraphicsContext::drawLinearGradient(const Gradient& g, Point s, Point e, bool before, bool after) {
    if (g.colors.empty()) return;
    cairo_pattern_t* pat = cairo_pattern_create_linear(s.x, s.y, e.x, e.y);
    addStops(pat, g, dark_, alpha_);
    cairo_pattern_set_extend(pat, before || after ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    cairo_save(cr_);
    cairo_set_source(cr_, pat);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_pattern_destroy(pat);
}

void GraphicsContext::drawRadialGradient(const Gradient& g, Point sc, double sr, Point ec, double er, bool before,
                                         bool after) {
    if (g.colors.empty()) return;
    cairo_pattern_t* pat = cairo_pattern_create_radial(sc.x, sc.y, sr, ec.x, ec.y, er);
    addStops(pat, g, dark_, alpha_);
    cairo_pattern_set_extend(pat, before || after ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    cairo_save(cr_);
    cairo_set_source(cr_, pat);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_pattern_destroy(pat);
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect, std::optional<Color> tint) {
    withShadowInside(rect, [&] {
        if (image.isTemplate() || tint) {
            Color t = (tint ? *tint : stroke_).resolved(dark_);
            image.draw(cr_, rect, alpha_, &t);
        } else {
            image.draw(cr_, rect, alpha_, nullptr);
        }
    });
}

void GraphicsContext::drawTiledImage(const Image& image, const Rect& rect) {
    withShadowInside(rect, [&] { image.drawTiled(cr_, rect, alpha_); });
}

// Shadows: what is drawn goes to a group; its alpha, blurred, is painted in the shadow colour
// at the offset, then the group itself on top.
void GraphicsContext::beginShadowGroup() { cairo_push_group(cr_); }

void GraphicsContext::beginTransparencyLayer() {
    cairo_save(cr_);
    cairo_push_group(cr_);
}

void GraphicsContext::endTransparencyLayer() {
    cairo_pop_group_to_source(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    cairo_paint_with_alpha(cr_, 1.0);
    cairo_restore(cr_);
}
namespace {

// Where a layer can be drawn in strips: an image target (ARGB32 or RGB24, no device scale) under
// a clip that is one pixel-aligned rectangle, or none. `x, y, w, h` is the part of the target the
// layer covers, in device pixels; the target's pixel of device point (X, Y) is at (X + offX, Y + offY).
struct StripTarget {
    cairo_surface_t* surface = nullptr;
    cairo_format_t format = CAIRO_FORMAT_ARGB32;
    unsigned char* data = nullptr;
    int stride = 0, offX = 0, offY = 0;
    int x = 0, y = 0, w = 0, h = 0;
};

// Rows shorter than this are not worth a thread of their own.
constexpr int kMinStripRows = 48;
// Smaller layers are drawn in one piece.
constexpr long kMinStripPixels = 256L * 256L;

bool isInteger(double v) { return std::isfinite(v) && v == std::floor(v) && std::fabs(v) < (1 << 24); }

std::optional<StripTarget> stripTargetOf(cairo_t* cr) {
    const auto image = imageTargetOf(cr);
    if (!image) return std::nullopt;
    cairo_surface_t* surface = image->surface;
    StripTarget t;
    t.surface = surface;
    t.format = image->format;
    t.offX = image->offsetX;
    t.offY = image->offsetY;
    // The clip in device space. A clip that is not a rectangle stays one when a rectangle is
    // added to it, while no clip at all becomes that rectangle: clip to the extents and ask.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    bool rectangular = false;
    if (isInteger(x0) && isInteger(y0) && isInteger(x1) && isInteger(y1) && x1 > x0 && y1 > y0) {
        cairo_new_path(cr);
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        cairo_clip(cr);
        cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
        rectangular = list->status == CAIRO_STATUS_SUCCESS && list->num_rectangles == 1 &&
                      list->rectangles[0].x == x0 && list->rectangles[0].y == y0 &&
                      list->rectangles[0].width == x1 - x0 && list->rectangles[0].height == y1 - y0;
        cairo_rectangle_list_destroy(list);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    if (path->status == CAIRO_STATUS_SUCCESS) cairo_append_path(cr, path);
    cairo_path_destroy(path);
    if (!rectangular) return std::nullopt;
    cairo_surface_flush(surface);
    const int sw = image->width, sh = image->height;
    const int left = std::max(static_cast<int>(x0), -t.offX), top = std::max(static_cast<int>(y0), -t.offY);
    const int right = std::min(static_cast<int>(x1), sw - t.offX), bottom = std::min(static_cast<int>(y1), sh - t.offY);
    if (right <= left || bottom <= top) return std::nullopt;
    t.x = left;
    t.y = top;
    t.w = right - left;
    t.h = bottom - top;
    t.data = cairo_image_surface_get_data(surface);
    t.stride = cairo_image_surface_get_stride(surface);
    if (!t.data) return std::nullopt;
    return t;
}

}  // namespace

// The columns [left, right) of a layer's row that hold anything (left == right: none). Not
// file-local: LayerPicture, which the header names, keeps them.
struct RowExtent {
    int left = 0, right = 0;
};

namespace {

RowExtent rowExtent(const unsigned char* row, int width) {
    const auto* px = reinterpret_cast<const std::uint32_t*>(row);
    int left = 0;
    while (left < width && px[left] == 0) ++left;
    if (left == width) return {};
    int right = width;
    while (px[right - 1] == 0) --right;
    return {left, right};
}

// Lays rows [first, end) of a layer's pixels (ARGB32, row 0 at device row t.y) over the target,
// only within the box of what those rows hold: transparent pixels leave the target as it is.
void compositeStrip(const StripTarget& t, unsigned char* layer, int layerStride, const RowExtent* rows, int first,
                    int end) {
    int left = t.w, right = 0;
    while (first < end && rows[first].left == rows[first].right) ++first;
    while (end > first && rows[end - 1].left == rows[end - 1].right) --end;
    for (int y = first; y < end; ++y) {
        if (rows[y].left == rows[y].right) continue;
        left = std::min(left, rows[y].left);
        right = std::max(right, rows[y].right);
    }
    if (first >= end || right <= left) return;
    cairo_surface_t* src = cairo_image_surface_create_for_data(
        layer + static_cast<std::ptrdiff_t>(first) * layerStride + static_cast<std::ptrdiff_t>(left) * 4,
        CAIRO_FORMAT_ARGB32, right - left, end - first, layerStride);
    unsigned char* dstRow = t.data + static_cast<std::ptrdiff_t>(t.y + first + t.offY) * t.stride +
                            static_cast<std::ptrdiff_t>(t.x + left + t.offX) * 4;
    cairo_surface_t* dst = cairo_image_surface_create_for_data(dstRow, t.format, right - left, end - first, t.stride);
    cairo_t* cr = cairo_create(dst);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_finish(dst);
    cairo_surface_destroy(dst);
    cairo_surface_destroy(src);
}

// The drawing state a strip's context starts with, taken from the layer's context once (on its
// own thread) for every strip.
struct DrawingState {
    explicit DrawingState(cairo_t* from) {
        cairo_get_matrix(from, &matrix);
        antialias = cairo_get_antialias(from);
        tolerance = cairo_get_tolerance(from);
        fillRule = cairo_get_fill_rule(from);
        op = cairo_get_operator(from);
        lineWidth = cairo_get_line_width(from);
        cap = cairo_get_line_cap(from);
        join = cairo_get_line_join(from);
        miter = cairo_get_miter_limit(from);
        dashes.resize(static_cast<std::size_t>(cairo_get_dash_count(from)));
        if (!dashes.empty()) cairo_get_dash(from, dashes.data(), &dashOffset);
    }
    void apply(cairo_t* cr) const {
        cairo_set_matrix(cr, &matrix);
        cairo_set_antialias(cr, antialias);
        cairo_set_tolerance(cr, tolerance);
        cairo_set_fill_rule(cr, fillRule);
        cairo_set_operator(cr, op);
        cairo_set_line_width(cr, lineWidth);
        cairo_set_line_cap(cr, cap);
        cairo_set_line_join(cr, join);
        cairo_set_miter_limit(cr, miter);
        if (!dashes.empty()) cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), dashOffset);
    }
    cairo_matrix_t matrix;
    cairo_antialias_t antialias;
    double tolerance;
    cairo_fill_rule_t fillRule;
    cairo_operator_t op;
    double lineWidth;
    cairo_line_cap_t cap;
    cairo_line_join_t join;
    double miter;
    std::vector<double> dashes;
    double dashOffset = 0;
};

// A context over rows [first, end) of a layer's pixels that draws as the layer's context would
// into a layer covering the device rectangle whose left column is `left` and top row `top`.
cairo_t* stripContext(const DrawingState& state, unsigned char* rows, int stride, int left, int top, int width,
                      int first, int end) {
    cairo_surface_t* s = cairo_image_surface_create_for_data(rows, CAIRO_FORMAT_ARGB32, width, end - first, stride);
    cairo_surface_set_device_offset(s, -left, -(top + first));
    cairo_t* cr = cairo_create(s);
    cairo_surface_destroy(s);  // the context keeps it
    // Cleared by cairo rather than by hand: a surface cairo knows to be clear draws its first
    // paints the way a new group does (over nothing as a copy), which rounds differently.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    state.apply(cr);
    return cr;
}

}  // namespace

class LayerPicture {
public:
    LayerPicture(cairo_pattern_t* pattern, const cairo_matrix_t& ctm, const double clip[4])
        : pattern_(pattern), ctm_(ctm) {
        std::copy(clip, clip + 4, clip_);
    }
    ~LayerPicture() { cairo_pattern_destroy(pattern_); }
    LayerPicture(const LayerPicture&) = delete;
    LayerPicture& operator=(const LayerPicture&) = delete;

    bool fits(cairo_t* cr) const {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        double c[4];
        cairo_clip_extents(cr, &c[0], &c[1], &c[2], &c[3]);
        return m.xx == ctm_.xx && m.yx == ctm_.yx && m.xy == ctm_.xy && m.yy == ctm_.yy && m.x0 == ctm_.x0 &&
               m.y0 == ctm_.y0 && std::equal(c, c + 4, clip_);
    }
    // Painted under the transform the picture was kept under (a group's pattern), or under the
    // identity (pixels drawn in strips, placed at their device rectangle).
    cairo_pattern_t* pattern() const { return pattern_; }
    bool inDeviceSpace() const { return static_cast<bool>(pixels_); }

    // Pixels drawn in strips: ARGB32 rows covering device pixels (x, y, w, h).
    struct Pixels {
        std::unique_ptr<unsigned char[]> data;
        int stride = 0, x = 0, y = 0, w = 0, h = 0;
        std::vector<RowExtent> rows;  // what each row holds
    };
    const Pixels* pixels() const { return pixels_.get(); }
    void setPixels(std::unique_ptr<Pixels> p) { pixels_ = std::move(p); }

private:
    cairo_pattern_t* pattern_;
    cairo_matrix_t ctm_;
    double clip_[4];
    // Outlive the pattern (destroyed in the destructor's body), whose surface points into them.
    std::unique_ptr<Pixels> pixels_;
};

std::shared_ptr<LayerPicture> GraphicsContext::endTransparencyLayerKeeping() {
    cairo_pattern_t* group = cairo_pop_group(cr_);
    // The state saved by beginTransparencyLayer comes back first: the transform and clip the
    // picture is painted under, and checked against when it is painted again.
    cairo_restore(cr_);
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    double c[4];
    cairo_clip_extents(cr_, &c[0], &c[1], &c[2], &c[3]);
    auto picture = std::make_shared<LayerPicture>(group, m, c);
    paintLayerPicture(*picture);
    return picture;
}

bool GraphicsContext::paintLayerPicture(const LayerPicture& picture) {
    if (!picture.fits(cr_)) return false;
    if (const auto* px = picture.pixels()) {
        auto target = stripTargetOf(cr_);
        if (target && target->x == px->x && target->y == px->y && target->w == px->w && target->h == px->h) {
            runInStrips(px->h, kMinStripRows, [&](int first, int end) {
                compositeStrip(*target, px->data.get(), px->stride, px->rows.data(), first, end);
            });
            cairo_surface_mark_dirty_rectangle(target->surface, target->x + target->offX, target->y + target->offY,
                                               target->w, target->h);
            return true;
        }
    }
    cairo_save(cr_);
    if (picture.inDeviceSpace()) cairo_identity_matrix(cr_);
    cairo_set_source(cr_, picture.pattern());
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    cairo_paint_with_alpha(cr_, 1.0);
    cairo_restore(cr_);
    return true;
}

std::shared_ptr<LayerPicture> GraphicsContext::drawTransparencyLayer(const std::function<void(GraphicsContext&)>& draw,
                                                                     bool keep) {
    auto target = shadow_ || notesPaints() || !stripDrawingEnabled() ? std::nullopt : stripTargetOf(cr_);
    if (!target || static_cast<long>(target->w) * target->h < kMinStripPixels) {
        beginTransparencyLayer();
        draw(*this);
        if (keep) return endTransparencyLayerKeeping();
        endTransparencyLayer();
        return nullptr;
    }
    auto px = std::make_unique<LayerPicture::Pixels>();
    px->stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, target->w);
    px->x = target->x;
    px->y = target->y;
    px->w = target->w;
    px->h = target->h;
    px->rows.resize(static_cast<std::size_t>(px->h));
    const DrawingState state(cr_);
    // Not cleared here: each strip clears its own rows (stripContext).
    px->data.reset(new unsigned char[static_cast<std::size_t>(px->stride) * static_cast<std::size_t>(px->h)]);
    runInStrips(px->h, kMinStripRows, [&](int first, int end) {
        unsigned char* rows = px->data.get() + static_cast<std::ptrdiff_t>(first) * px->stride;
        cairo_t* cr = stripContext(state, rows, px->stride, px->x, px->y, px->w, first, end);
        {
            GraphicsContext strip(cr, dark_);
            strip.fill_ = fill_;
            strip.stroke_ = stroke_;
            strip.alpha_ = alpha_;
            draw(strip);
        }
        cairo_surface_t* s = cairo_get_target(cr);
        cairo_surface_reference(s);
        cairo_destroy(cr);
        cairo_surface_finish(s);
        cairo_surface_destroy(s);
        for (int y = first; y < end; ++y)
            px->rows[static_cast<std::size_t>(y)] =
                rowExtent(px->data.get() + static_cast<std::ptrdiff_t>(y) * px->stride, px->w);
        compositeStrip(*target, px->data.get(), px->stride, px->rows.data(), first, end);
    });
    cairo_surface_mark_dirty_rectangle(target->surface, target->x + target->offX, target->y + target->offY, target->w,
                                       target->h);
    if (!keep) return nullptr;
    cairo_surface_t* whole = cairo_image_surface_create_for_data(px->data.get(), CAIRO_FORMAT_ARGB32, px->w, px->h,
                                                                 px->stride);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(whole);
    cairo_surface_destroy(whole);  // the pattern keeps it
    cairo_matrix_t place;
    cairo_matrix_init_translate(&place, -px->x, -px->y);
    cairo_pattern_set_matrix(pattern, &place);
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    double c[4];
    cairo_clip_extents(cr_, &c[0], &c[1], &c[2], &c[3]);
    auto picture = std::make_shared<LayerPicture>(pattern, m, c);
    picture->setPixels(std::move(px));
    return picture;
}

void GraphicsContext::pushShadowArea(const Rect& area) {
    const double pad = shadow_ ? std::fabs(shadow_->offset.width) + std::fabs(shadow_->offset.height) +
                                     3 * shadow_->blur + 4
                               : 0;
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, area.origin.x - pad, area.origin.y - pad, area.size.width + 2 * pad,
                    area.size.height + 2 * pad);
    cairo_clip(cr_);
}

void GraphicsContext::popShadowArea() { cairo_restore(cr_); }

namespace {

// Three passes of a box blur, each horizontal then vertical. Both directions walk the rows in
// memory order (the vertical one keeps a running sum per column), so a large, mostly empty
// shadow area stays cheap.
void boxBlurA8(std::vector<std::uint8_t>& img, int w, int h, int radius) {
    if (radius < 1 || w <= 0 || h <= 0) return;
    std::vector<std::uint8_t> tmp(img.size());
    std::vector<int> sums(static_cast<size_t>(w));
    const int window = 2 * radius + 1;
    // sum / window for sums up to 255 · window, without a division per pixel.
    const std::uint64_t inverse = (std::uint64_t{1} << 32) / static_cast<std::uint64_t>(window) + 1;
    auto average = [inverse](int sum) {
        return static_cast<std::uint8_t>((static_cast<std::uint64_t>(sum) * inverse) >> 32);
    };
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {  // horizontal
            int sum = 0;
            const std::uint8_t* row = &img[static_cast<size_t>(y) * w];
            std::uint8_t* out = &tmp[static_cast<size_t>(y) * w];
            for (int x = -radius; x <= radius; ++x) sum += row[std::clamp(x, 0, w - 1)];
            for (int x = 0; x < w; ++x) {
                out[x] = average(sum);
                sum += row[std::min(x + radius + 1, w - 1)] - row[std::max(x - radius, 0)];
            }
        }
        // vertical, row by row
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = -radius; y <= radius; ++y) {
            const std::uint8_t* row = &tmp[static_cast<size_t>(std::clamp(y, 0, h - 1)) * w];
            for (int x = 0; x < w; ++x) sums[static_cast<size_t>(x)] += row[x];
        }
        for (int y = 0; y < h; ++y) {
            std::uint8_t* out = &img[static_cast<size_t>(y) * w];
            const std::uint8_t* add = &tmp[static_cast<size_t>(std::min(y + radius + 1, h - 1)) * w];
            const std::uint8_t* sub = &tmp[static_cast<size_t>(std::max(y - radius, 0)) * w];
            for (int x = 0; x < w; ++x) {
                out[x] = average(sums[static_cast<size_t>(x)]);
                sums[static_cast<size_t>(x)] += add[x] - sub[x];
            }
        }
    }
}

}  // namespace

void GraphicsContext::endShadowGroup() {
    cairo_pattern_t* group = cairo_pop_group(cr_);
    if (shadow_->blur <= kHardShadowBlur) {
        // A sharp shadow: the group itself as the mask, moved by the offset; no blur.
        const Color c = shadow_->color.resolved(dark_);
        cairo_save(cr_);
        cairo_translate(cr_, shadow_->offset.width, shadow_->offset.height);
        cairo_set_source_rgba(cr_, c.red(), c.green(), c.blue(), c.alpha());
        cairo_mask(cr_, group);
        cairo_restore(cr_);
        cairo_set_source(cr_, group);
        cairo_paint(cr_);
        cairo_pattern_destroy(group);
        return;
    }
    cairo_surface_t* gs = nullptr;
    if (cairo_pattern_get_surface(group, &gs) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_get_type(gs) == CAIRO_SURFACE_TYPE_IMAGE) {
        double dx = 0, dy = 0;
        cairo_surface_get_device_offset(gs, &dx, &dy);
        int gw = cairo_image_surface_get_width(gs), gh = cairo_image_surface_get_height(gs);
        double ox = shadow_->offset.width, oy = shadow_->offset.height;
        cairo_user_to_device_distance(cr_, &ox, &oy);
        double bx = shadow_->blur, by = 0;
        cairo_user_to_device_distance(cr_, &bx, &by);
        int radius = static_cast<int>(std::ceil(std::hypot(bx, by) / 2));
        int pad = radius * 3;
        int w = gw + 2 * pad, h = gh + 2 * pad;
        if (gw > 0 && gh > 0) {
            cairo_surface_t* a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
            cairo_t* acr = cairo_create(a8);
            // The group's pixels start at its device offset (the clip's corner), not at 0.
            cairo_set_source_surface(acr, gs, pad + dx, pad + dy);
            cairo_paint(acr);
            cairo_destroy(acr);
            cairo_surface_flush(a8);
            int stride = cairo_image_surface_get_stride(a8);
            unsigned char* data = cairo_image_surface_get_data(a8);
            std::vector<std::uint8_t> buf(static_cast<size_t>(w) * h);
            for (int y = 0; y < h; ++y) std::memcpy(&buf[static_cast<size_t>(y) * w], data + static_cast<size_t>(y) * stride, w);
            boxBlurA8(buf, w, h, radius);
            for (int y = 0; y < h; ++y) std::memcpy(data + static_cast<size_t>(y) * stride, &buf[static_cast<size_t>(y) * w], w);
            cairo_surface_mark_dirty(a8);
            cairo_save(cr_);
            cairo_identity_matrix(cr_);
            Color c = shadow_->color.resolved(dark_);
            cairo_set_source_rgba(cr_, c.red(), c.green(), c.blue(), c.alpha());
            cairo_mask_surface(cr_, a8, -dx - pad + ox, -dy - pad + oy);
            cairo_restore(cr_);
            cairo_surface_destroy(a8);
        }
    }
    cairo_set_source(cr_, group);
    cairo_paint(cr_);
    cairo_pattern_destroy(group);
}

// BitmapContext

std::unique_ptr<BitmapContext> BitmapContext::create(Size size, double scale, bool opaque, bool dark) {
    if (scale <= 0) scale = 1;
    int w = std::max(1, static_cast<int>(std::ceil(size.width * scale - 1e-9)));
    int h = std::max(1, static_cast<int>(std::ceil(size.height * scale - 1e-9)));
    cairo_surface_t* s = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_surface_destroy(s);  // the context keeps it
    if (opaque) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    cairo_scale(cr, scale, scale);
    return std::unique_ptr<BitmapContext>(new BitmapContext(cr, size, scale, dark));
}

namespace {
// The last frame's pixels, kept for the next frame of the same size on this thread.
struct SpareFrame {
    cairo_surface_t* surface = nullptr;
    ~SpareFrame() { drop(); }
    void drop() {
        if (surface) cairo_surface_destroy(surface);
        surface = nullptr;
    }
};
thread_local SpareFrame spareFrame;
}  // namespace

std::unique_ptr<BitmapContext> BitmapContext::createForFrame(Size size, double scale, bool dark, bool clear) {
    if (scale <= 0) scale = 1;
    int w = std::max(1, static_cast<int>(std::ceil(size.width * scale - 1e-9)));
    int h = std::max(1, static_cast<int>(std::ceil(size.height * scale - 1e-9)));
    SpareFrame& spare = spareFrame;
    // Reused only when this is its last holder: no image of an earlier frame shares it.
    if (spare.surface && (cairo_surface_get_reference_count(spare.surface) != 1 ||
                          cairo_image_surface_get_width(spare.surface) != w ||
                          cairo_image_surface_get_height(spare.surface) != h))
        spare.drop();
    cairo_t* cr;
    if (spare.surface) {
        cr = cairo_create(spare.surface);
        if (clear) {
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        }
    } else {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cr = cairo_create(s);
        spare.surface = s;  // the spare's reference
    }
    cairo_scale(cr, scale, scale);
    return std::unique_ptr<BitmapContext>(new BitmapContext(cr, size, scale, dark));
}

BitmapContext::BitmapContext(cairo_t* cr, Size size, double scale, bool dark)
    : GraphicsContext(cr, dark), size_(size), scale_(scale) {}

BitmapContext::~BitmapContext() { cairo_destroy(cr_); }

std::shared_ptr<Image> BitmapContext::makeImage() const {
    cairo_surface_t* target = cairo_get_target(cr_);
    cairo_surface_flush(target);
    int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* c = cairo_create(copy);
    cairo_set_source_surface(c, target, 0, 0);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_paint(c);
    cairo_destroy(c);
    auto img = Image::fromSurface(copy, scale_);
    cairo_surface_destroy(copy);
    return img;
}

std::shared_ptr<Image> BitmapContext::takeImage() {
    cairo_surface_t* target = cairo_get_target(cr_);
    cairo_surface_flush(target);
    return Image::fromSurface(target, scale_);
}

bool BitmapContext::writePng(const std::string& path) const { return makeImage()->writePng(path); }

Color BitmapContext::colorAt(Point p) const {
    cairo_surface_t* target = cairo_get_target(cr_);
    cairo_surface_flush(target);
    int x = static_cast<int>(std::floor(p.x * scale_)), y = static_cast<int>(std::floor(p.y * scale_));
    int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
    if (x < 0 || y < 0 || x >= w || y >= h) return Color::clearColor();
    auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(target) +
                                                        static_cast<size_t>(y) * cairo_image_surface_get_stride(target));
    std::uint32_t px = row[x];
    bool opaque = cairo_image_surface_get_format(target) == CAIRO_FORMAT_RGB24;
    double a = opaque ? 1.0 : (px >> 24) / 255.0;
    if (a == 0) return Color::clearColor();
    auto ch = [&](int shift) { return std::min(1.0, ((px >> shift) & 0xff) / 255.0 / a); };
    return Color(ch(16), ch(8), ch(0), a);
}

}  // namespace platform
