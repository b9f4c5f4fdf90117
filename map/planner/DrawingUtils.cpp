/*
 * Draws the planner's direction lines, clipped to a frame, and speeds up repeated markers and
 * rings with prepared cairo pictures. The line methods turn angles into an end point, set the
 * style, clip and stroke, then clear shadow and dash. MarkerStamps keeps finished, coloured
 * pictures and draws directly by itself when a stamp does not fit the case; its endFrame belongs
 * after each frame's markers. RingStamp keeps colourless masks for one set of radii at a time and
 * returns false when the caller has to draw the rings.
 */
#include "map/planner/DrawingUtils.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/GraphicsContext.h"

namespace skyvela {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Colour, width and cap stay set afterwards; endLine takes back the shadow and the dash.
void lineStyle(platform::GraphicsContext& ctx, const platform::Color& color, double lineWidth, double dashLength,
               bool withShadow) {
    if (withShadow) ctx.setShadow({0.5, 0.5}, 0.5, platform::Color(0, 0, 0, 0.65));
    ctx.setStrokeColor(color);
    ctx.setLineWidth(lineWidth);
    ctx.setLineCap(platform::LineCap::Round);
    // The gap is 10 points, but round caps lengthen each dash by the line width: a dash of 5 at
    // width 2 shows 7 points of ink and 8 of gap.
    if (dashLength > 0) ctx.setLineDash(0, {dashLength, 10});
}

void endLine(platform::GraphicsContext& ctx) {
    ctx.clearShadow();
    ctx.setLineDash(0, {});
}
}  // namespace

// Liang-Barsky clipping: t0 and t1 bound the visible part of the segment as fractions of its
// length, and each edge of the box narrows them. From (-10, 5) to (30, 5) in a box 0 to 20 wide
// and 0 to 10 high, t0 becomes 0.25 and t1 0.75, giving x 0 to 20. On false the end points are
// unchanged.
bool OverlayDrawingUtils::clipSegment(double& x0, double& y0, double& x1, double& y1, double xMin, double xMax, double yMin,
                               double yMax) {
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - xMin, xMax - x0, y0 - yMin, yMax - y0};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge, so there is nothing to divide by: it is either
        // outside for good or unaffected. A segment lying on the edge is kept.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        // A negative p means the segment enters through this edge and can raise t0; a positive one
        // means it leaves and can lower t1. Once the two cross, nothing is visible.
        if (p[i] < 0) {
            if (r > t1) return false;
            if (r > t0) t0 = r;
        } else {
            if (r < t0) return false;
            if (r < t1) t1 = r;
        }
    }
    // The four results are worked out before the arguments are overwritten, since x0 and y0 enter
    // into both ends.
    const double nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy, nx1 = x0 + t1 * dx, ny1 = y0 + t1 * dy;
    x0 = nx0;
    y0 = ny0;
    x1 = nx1;
    y1 = ny1;
    return true;
}

// Gives the area a label can touch when drawn at a point, shadow included. Ink from (0, -8), 30 by
// 10, drawn at (100, 50) with shadow offset (1, 1) and blur 2 covers x 100 to 131 and y 42 to 53;
// the margin of 4 makes that 96 to 135 and 38 to 57.
platform::Rect OverlayDrawingUtils::labelPaintArea(const platform::Rect& ink, platform::Point at, platform::Size shadowOffset,
                                            double shadowBlur) {
    const platform::Rect placed = ink.offsetBy(at.x, at.y);
    const platform::Rect both = placed.unionWith(placed.offsetBy(shadowOffset.width, shadowOffset.height));
    // Glyphs land on whole device pixels and spread a pixel around their ink: 2 points leave room
    // for that on every screen.
    const double margin = 2 + shadowBlur;
    return both.insetBy(-margin, -margin);
}

void OverlayDrawingUtils::drawClippendLine(platform::GraphicsContext& ctx, double x0, double y0, double x1, double y1,
                                    double xMin, double xMax, double yMin, double yMax) {
    if (!clipSegment(x0, y0, x1, y1, xMin, xMax, yMin, yMax)) return;
    ctx.beginPath();
    // End points are cut to whole units after clipping, toward zero: 3.7 becomes 3 and -3.7
    // becomes -3.
    ctx.moveTo({std::trunc(x0), std::trunc(y0)});
    ctx.addLineTo({std::trunc(x1), std::trunc(y1)});
    ctx.strokePath();
}

void OverlayDrawingUtils::drawLineWithAzimuthInContext(platform::GraphicsContext& ctx, double azimuth, double mapRotation,
                                                const platform::Color& color, double lineWidth, double dashLength,
                                                platform::Point c, platform::Rect frame, double radius,
                                                bool withShadow) {
    const double r = radius == 0 ? kFarAway : radius;
    // Turns a clockwise azimuth from north into a counterclockwise angle from east, less the map's
    // rotation. Azimuth 90 on an unrotated map gives 360, so 0, and the line points right; with
    // the map rotated by 90 it gives 90 and points up.
    double a = std::fmod(360.0 - (azimuth - mapRotation) + 90.0, 360.0);
    // fmod keeps the sign of its argument: azimuth 500 gives -50 here, which becomes 310.
    if (a < 0) a += 360.0;
    a = a * kPi / 180.0;
    lineStyle(ctx, color, lineWidth, dashLength, withShadow);
    drawClippendLine(ctx, c.x, c.y, c.x + r * std::cos(a), c.y - r * std::sin(a), frame.origin.x,
                     frame.origin.x + frame.size.width, frame.origin.y, frame.origin.y + frame.size.height);
    endLine(ctx);
}

void OverlayDrawingUtils::draw3DLineWithAzimuthInContext(platform::GraphicsContext& ctx, double azimuth, double elevation,
                                                  const std::array<float, 16>& m, const platform::Color& color,
                                                  double lineWidth, double dashLength, platform::Point c,
                                                  platform::Rect frame, double radius, bool withShadow) {
    const double r = radius == 0 ? kFarAway : radius;
    const double A = azimuth * kPi / 180.0, e = elevation * kPi / 180.0;
    // x points east, y south and z up, matching a screen whose y grows downward. With an identity
    // matrix, azimuth 90, elevation 60 and radius 100, the line reaches 50 points to the right:
    // height shortens it.
    const double x = r * std::cos(e) * std::sin(A), y = -r * std::cos(e) * std::cos(A), z = r * std::sin(e);
    // The matrix is read column by column, and just its rotation and scale part; translation and
    // perspective are left out because the line starts at c.
    const double px = m[0] * x + m[4] * y + m[8] * z;
    const double py = m[1] * x + m[5] * y + m[9] * z;
    lineStyle(ctx, color, lineWidth, dashLength, withShadow);
    drawClippendLine(ctx, c.x, c.y, c.x + px, c.y + py, frame.origin.x, frame.origin.x + frame.size.width,
                     frame.origin.y, frame.origin.y + frame.size.height);
    endLine(ctx);
}

// ---- Marker stamps ---------------------------------------------------------------------------------

struct MarkerStamps::Stamp {
    // The look.
    double width, height, scale, alpha;
    platform::Color color;
    std::optional<Shadow> shadow;
    // Quarter-pixel position of the centre within its device pixel, 0…3 each way.
    int phaseX, phaseY;
    // The picture: 2·half device pixels square, the centre at (half + phase / 4) each way.
    int half;
    std::unique_ptr<platform::BitmapContext> picture;
    // Set when the stamp is drawn and cleared by endFrame, which drops stamps that were not drawn
    // since its last call.
    bool used = true;

    // half is not compared because it follows from the size, scale and shadow, which are.
    bool sameLook(const Stamp& o) const {
        const bool sameShadow = shadow.has_value() == o.shadow.has_value() &&
                                (!shadow || (shadow->offset == o.shadow->offset && shadow->blur == o.shadow->blur &&
                                             shadow->color == o.shadow->color));
        return width == o.width && height == o.height && scale == o.scale && alpha == o.alpha &&
               phaseX == o.phaseX && phaseY == o.phaseY && color == o.color && sameShadow;
    }
};

// Defined here, where Stamp is a complete type, as the owning pointers need to destroy it.
MarkerStamps::MarkerStamps() = default;
MarkerStamps::~MarkerStamps() = default;

// Looks for a picture of the same ellipse at the same quarter-pixel phase, makes it if there is
// none, and copies it at a whole device pixel. Cases that a plain copy could not reproduce go to
// direct.
void MarkerStamps::fillEllipse(platform::GraphicsContext& ctx, const platform::Rect& rect, const platform::Color& color,
                               const std::optional<Shadow>& shadow) {
    const auto direct = [&] {
        if (shadow) ctx.setShadow(shadow->offset, shadow->blur, shadow->color);
        ctx.setFillColor(color);
        ctx.fillEllipse(rect);
        if (shadow) ctx.clearShadow();
    };
    cairo_t* cr = ctx.cairo();
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const double scale = m.xx;
    double deviceScaleX = 1, deviceScaleY = 1;
    if (!ctx.notesPaints()) cairo_surface_get_device_scale(cairo_get_target(cr), &deviceScaleX, &deviceScaleY);
    // A stamp fits an even, positive scale without rotation, on a surface of device scale 1 with
    // normal blending. The negated comparisons also send NaN sizes to direct.
    if (ctx.notesPaints() || deviceScaleX != 1 || deviceScaleY != 1 || m.xy != 0 || m.yx != 0 || m.yy != scale || !(scale > 0) ||
        cairo_get_operator(cr) != CAIRO_OPERATOR_OVER || !(rect.width() > 0) || !(rect.height() > 0)) {
        direct();
        return;
    }
    // The room the shadow needs around the ellipse, as the shadow's own drawing allows it.
    const double pad = shadow ? std::fabs(shadow->offset.width) + std::fabs(shadow->offset.height) + 3 * shadow->blur + 4
                              : 2;
    // A 10 by 10 ellipse at scale 2 without shadow gives (5 + 2) * 2 + 1 = 15, so a picture 30
    // pixels wide. The extra pixel covers the phase, which shifts the centre by up to 0.75.
    const int half = static_cast<int>(std::ceil((std::max(rect.width(), rect.height()) / 2 + pad) * scale)) + 1;
    if (2 * half > kMaxSide) {
        direct();
        return;
    }
    // The centre in device pixels, moved to the nearest quarter pixel.
    const double qx = std::round((m.xx * rect.midX() + m.x0) * 4), qy = std::round((m.yy * rect.midY() + m.y0) * 4);
    // Keeps the conversions to int below in range and also catches NaN, for which the comparison
    // is false.
    if (!(std::fabs(qx) < 1e9 && std::fabs(qy) < 1e9)) {
        direct();
        return;
    }
    // floor keeps the phase in 0 to 3 left of the origin as well: a centre at -0.3 gives qx -1, px
    // -1 and phase 3, which is -0.25.
    const double px = std::floor(qx / 4), py = std::floor(qy / 4);
    const double x = px - half, y = py - half;
    // A marker cut by the clip or the frame's edge is drawn directly: the stamp holds it whole.
    double c0x, c0y, c1x, c1y;
    cairo_save(cr);
    // Under the identity matrix the clip extents come back in device pixels, the unit of x and y;
    // the restore brings the matrix back.
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &c0x, &c0y, &c1x, &c1y);
    cairo_restore(cr);
    if (x < c0x || y < c0y || x + 2 * half > c1x || y + 2 * half > c1y) {
        direct();
        return;
    }
    // Opacity and the colours resolved for the current appearance are part of the look, because
    // they are painted into the picture; a change of either makes a new stamp.
    Stamp key{rect.width(), rect.height(), scale, ctx.alpha(), color.resolved(ctx.isDarkAppearance()), shadow,
              static_cast<int>(qx - 4 * px), static_cast<int>(qy - 4 * py), half, nullptr};
    if (key.shadow) key.shadow->color = key.shadow->color.resolved(ctx.isDarkAppearance());
    Stamp* stamp = nullptr;
    for (auto& s : stamps_)
        if (s->sameLook(key)) {
            stamp = s.get();
            break;
        }
    if (!stamp) {
        auto made = std::make_unique<Stamp>(std::move(key));
        made->picture = platform::BitmapContext::create({2.0 * half / scale, 2.0 * half / scale}, scale);
        auto& pic = *made->picture;
        pic.setAlpha(key.alpha);
        // The phase is built into the picture: with half 15, phase 1 and px 100 the copy starts at
        // 85 and the centre lands at 85 + 15.25 = 100.25.
        const double cx = (half + key.phaseX / 4.0) / scale, cy = (half + key.phaseY / 4.0) / scale;
        if (key.shadow) pic.setShadow(key.shadow->offset, key.shadow->blur, key.shadow->color);
        pic.setFillColor(key.color);
        pic.fillEllipse({cx - rect.width() / 2, cy - rect.height() / 2, rect.width(), rect.height()});
        cairo_surface_flush(cairo_get_target(pic.cairo()));
        stamps_.push_back(std::move(made));
        stamp = stamps_.back().get();
    }
    stamp->used = true;
    ctx.setFillColor(color);  // left as drawing directly leaves it
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    // x and y are whole numbers in device pixels, so the picture is copied pixel for pixel,
    // without resampling. Its opacity is already in it and is not applied again.
    cairo_set_source_surface(cr, cairo_get_target(stamp->picture->cairo()), x, y);
    cairo_rectangle(cr, x, y, 2 * half, 2 * half);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Call once after a frame's markers. A stamp last drawn in one frame survives that frame's call
// and is freed by the next one; without these calls the stamps of moving markers would pile up.
void MarkerStamps::endFrame() {
    std::erase_if(stamps_, [](const std::unique_ptr<Stamp>& s) { return !s->used; });
    for (auto& s : stamps_) s->used = false;
}

RingStamp::RingStamp() = default;

RingStamp::~RingStamp() { clear(); }

void RingStamp::clear() {
    // Taken by reference so that the slot itself becomes null; a second clear then destroys
    // nothing, and strokeRings sees that the mask must be made again.
    for (auto*& m : masks_)
        if (m) {
            cairo_surface_destroy(m);
            m = nullptr;
        }
}

std::size_t RingStamp::masks() const {
    return static_cast<std::size_t>(std::count_if(masks_.begin(), masks_.end(), [](auto* m) { return m != nullptr; }));
}

// Strokes concentric rings through a cached coverage mask. False means that nothing was drawn and
// the context was left untouched, so the caller can draw the rings itself.
bool RingStamp::strokeRings(platform::GraphicsContext& ctx, platform::Point center, const std::vector<double>& radii,
                            double lineWidth, const platform::Color& color) {
    if (ctx.notesPaints() || ctx.hasShadow() || radii.empty()) return false;
    cairo_t* cr = ctx.cairo();
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const double scale = m.xx;
    double deviceScaleX = 1, deviceScaleY = 1;
    cairo_surface_get_device_scale(cairo_get_target(cr), &deviceScaleX, &deviceScaleY);
    if (deviceScaleX != 1 || deviceScaleY != 1 || m.xy != 0 || m.yx != 0 || m.yy != scale || !(scale > 0) ||
        cairo_get_operator(cr) != CAIRO_OPERATOR_OVER || !(lineWidth > 0))
        return false;
    const double largest = *std::max_element(radii.begin(), radii.end());
    if (!(largest >= 0)) return false;
    // Radius 50, width 2 and scale 2 give 104 + 2 = 106, a mask 212 pixels wide. The size is
    // checked as a double before the cast, so a huge radius cannot overflow the int.
    const double halfSide = std::ceil((largest + lineWidth) * scale) + 2;
    if (!(2 * halfSide <= kMaxSide)) return false;
    const int half = static_cast<int>(halfSide);
    // The centre in device pixels, moved to the nearest half pixel.
    const double qx = std::round((m.xx * center.x + m.x0) * 2), qy = std::round((m.yy * center.y + m.y0) * 2);
    if (!(std::fabs(qx) < 1e9 && std::fabs(qy) < 1e9)) return false;
    const double px = std::floor(qx / 2), py = std::floor(qy / 2);
    const int phaseX = static_cast<int>(qx - 2 * px), phaseY = static_cast<int>(qy - 2 * py);
    const double tolerance = cairo_get_tolerance(cr);
    const int antialias = static_cast<int>(cairo_get_antialias(cr));
    // The masks share one set of measures, so a change in one of these discards them together.
    // Colour and opacity are not among them: a mask holds coverage alone and can be painted in
    // another colour without being rebuilt.
    if (radii != radii_ || lineWidth != lineWidth_ || scale != scale_ || tolerance != tolerance_ ||
        antialias != antialias_) {
        clear();
        radii_ = radii;
        lineWidth_ = lineWidth;
        scale_ = scale;
        tolerance_ = tolerance;
        antialias_ = antialias;
        half_ = half;
    }
    // One slot for each pair of half-pixel phases: (1, 0) is slot 1 and (1, 1) slot 3. The
    // reference stores a new mask in the slot, where it stays until clear.
    cairo_surface_t*& mask = masks_[static_cast<std::size_t>(phaseX + 2 * phaseY)];
    if (!mask) {
        mask = cairo_image_surface_create(CAIRO_FORMAT_A8, 2 * half_, 2 * half_);
        cairo_t* mc = cairo_create(mask);
        cairo_set_antialias(mc, static_cast<cairo_antialias_t>(antialias));
        cairo_set_tolerance(mc, tolerance);
        cairo_scale(mc, scale, scale);
        cairo_set_line_width(mc, lineWidth);
        cairo_set_source_rgba(mc, 0, 0, 0, 1);
        // The same path the rings take when drawn directly: a move to the ring's east point and a
        // full turn from there.
        const double cx = (half_ + phaseX / 2.0) / scale, cy = (half_ + phaseY / 2.0) / scale;
        for (double r : radii) {
            // Starts a new subpath; without it cairo_arc would join each ring to the one before
            // with a straight line.
            cairo_move_to(mc, cx + r, cy);
            cairo_arc(mc, cx, cy, r, 0, 2 * kPi);
        }
        // One stroke for the whole path covers a pixel once where rings touch, so a translucent
        // colour does not darken there.
        cairo_stroke(mc);
        cairo_destroy(mc);
        cairo_surface_flush(mask);
    }
    // Left as drawing directly leaves it.
    ctx.setStrokeColor(color);
    ctx.setLineWidth(lineWidth);
    const platform::Color c = color.resolved(ctx.isDarkAppearance());
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    // Painting straight through cairo bypasses the context's own opacity, so it is multiplied in
    // here.
    cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha() * ctx.alpha());
    // The mask's centre sits at half_ + phase / 2, so this offset puts it at px + phase / 2, on
    // whole pixels of the target.
    cairo_mask_surface(cr, mask, px - half_, py - half_);
    cairo_restore(cr);
    return true;
}

}  // namespace skyvela
