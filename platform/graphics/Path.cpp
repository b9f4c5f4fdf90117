#include "platform/graphics/Path.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace platform {

void appendPathToCairo(cairo_t* cr, const Path& path);

Path Path::rect(const Rect& r) { Path p; p.addRect(r); return p; }
Path Path::oval(const Rect& r) { Path p; p.addOval(r); return p; }

Path Path::roundedRect(const Rect& r, double radius) {
    return roundedRect(r, RectCorner::All, {radius, radius});
}

Path Path::roundedRect(const Rect& rect, RectCorner corners, Size radii) {
    Rect r = rect.standardized();
    double rad = std::min({radii.width, r.width() / 2, r.height() / 2});
    Path p;
    if (rad <= 0) { p.addRect(r); return p; }
    auto radiusFor = [&](RectCorner c) { return hasCorner(corners, c) ? rad : 0.0; };
    double tl = radiusFor(RectCorner::TopLeft), tr = radiusFor(RectCorner::TopRight);
    double br = radiusFor(RectCorner::BottomRight), bl = radiusFor(RectCorner::BottomLeft);
    p.moveTo({r.minX() + tl, r.minY()});
    p.lineTo({r.maxX() - tr, r.minY()});
    if (tr > 0) p.addArc({r.maxX() - tr, r.minY() + tr}, tr, -M_PI / 2, 0, true);
    p.lineTo({r.maxX(), r.maxY() - br});
    if (br > 0) p.addArc({r.maxX() - br, r.maxY() - br}, br, 0, M_PI / 2, true);
    p.lineTo({r.minX() + bl, r.maxY()});
    if (bl > 0) p.addArc({r.minX() + bl, r.maxY() - bl}, bl, M_PI / 2, M_PI, true);
    p.lineTo({r.minX(), r.minY() + tl});
    if (tl > 0) p.addArc({r.minX() + tl, r.minY() + tl}, tl, M_PI, 3 * M_PI / 2, true);
    p.close();
    return p;
}

Path Path::arc(Point c, double radius, double a0, double a1, bool cw) {
    Path p;
    p.addArc(c, radius, a0, a1, cw);
    return p;
}

void Path::moveTo(Point p) {
    elements_.push_back({Op::Move, {p, {}, {}}});
    current_ = start_ = p;
}

void Path::lineTo(Point p) {
    if (elements_.empty()) { moveTo(p); return; }
    elements_.push_back({Op::Line, {p, {}, {}}});
    current_ = p;
}

void Path::curveTo(Point end, Point c1, Point c2) {
    if (elements_.empty()) moveTo(c1);
    elements_.push_back({Op::Curve, {c1, c2, end}});
    current_ = end;
}

void Path::quadCurveTo(Point end, Point c) {
    if (elements_.empty()) moveTo(c);
    Point p0 = current_;
    Point c1 = p0 + (c - p0) * (2.0 / 3.0);
    Point c2 = end + (c - end) * (2.0 / 3.0);
    curveTo(end, c1, c2);
}

void Path::addArc(Point c, double radius, double a0, double a1, bool cw) {
    // Normalise the sweep as cairo_arc / cairo_arc_negative do.
    if (cw) { while (a1 < a0) a1 += 2 * M_PI; }
    else { while (a1 > a0) a1 -= 2 * M_PI; }
    Point start{c.x + radius * std::cos(a0), c.y + radius * std::sin(a0)};
    if (elements_.empty()) moveTo(start); else lineTo(start);
    double sweep = a1 - a0;
    int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (M_PI / 2) - 1e-9)));
    double step = sweep / n;
    for (int i = 0; i < n; ++i) {
        double s = a0 + i * step, e = s + step;
        double k = 4.0 / 3.0 * std::tan((e - s) / 4);
        Point p0{c.x + radius * std::cos(s), c.y + radius * std::sin(s)};
        Point p3{c.x + radius * std::cos(e), c.y + radius * std::sin(e)};
        Point c1{p0.x - k * radius * std::sin(s), p0.y + k * radius * std::cos(s)};
        Point c2{p3.x + k * radius * std::sin(e), p3.y - k * radius * std::cos(e)};
        curveTo(p3, c1, c2);
    }
}

void Path::addRect(const Rect& r) {
    moveTo({r.x(), r.y()});
    lineTo({r.x() + r.width(), r.y()});
    lineTo({r.x() + r.width(), r.y() + r.height()});
    lineTo({r.x(), r.y() + r.height()});
    close();
}

void Path::addOval(const Rect& r) {
    Rect s = r.standardized();
    double k = 0.5522847498307936;
    double cx = s.midX(), cy = s.midY(), rx = s.width() / 2, ry = s.height() / 2;
    moveTo({cx + rx, cy});
    curveTo({cx, cy + ry}, {cx + rx, cy + k * ry}, {cx + k * rx, cy + ry});
    curveTo({cx - rx, cy}, {cx - k * rx, cy + ry}, {cx - rx, cy + k * ry});
    curveTo({cx, cy - ry}, {cx - rx, cy - k * ry}, {cx - k * rx, cy - ry});
    curveTo({cx + rx, cy}, {cx + k * rx, cy - ry}, {cx + rx, cy - k * ry});
    close();
}

void Path::addPath(const Path& o) {
    for (auto& e : o.elements_) elements_.push_back(e);
    current_ = o.current_;
    start_ = o.start_;
}

void Path::close() {
    if (elements_.empty()) return;
    elements_.push_back({Op::Close, {}});
    current_ = start_;
}

void Path::apply(const AffineTransform& t) {
    for (auto& e : elements_)
        for (auto& p : e.p) p = t.apply(p);
    current_ = t.apply(current_);
    start_ = t.apply(start_);
}

Rect Path::bounds() const {
    if (elements_.empty()) return Rect::null();
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (auto& e : elements_) {
        int n = e.op == Op::Curve ? 3 : (e.op == Op::Close ? 0 : 1);
        for (int i = 0; i < n; ++i) {
            x0 = std::min(x0, e.p[i].x); x1 = std::max(x1, e.p[i].x);
            y0 = std::min(y0, e.p[i].y); y1 = std::max(y1, e.p[i].y);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Path::contains(Point p, bool evenOdd) const {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(s);
    appendPathToCairo(cr, *this);
    cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    bool in = cairo_in_fill(cr, p.x, p.y);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return in;
}

void appendPathToCairo(cairo_t* cr, const Path& path) {
    for (auto& e : path.elements()) {
        switch (e.op) {
            case Path::Op::Move: cairo_move_to(cr, e.p[0].x, e.p[0].y); break;
            case Path::Op::Line: cairo_line_to(cr, e.p[0].x, e.p[0].y); break;
            case Path::Op::Curve:
                cairo_curve_to(cr, e.p[0].x, e.p[0].y, e.p[1].x, e.p[1].y, e.p[2].x, e.p[2].y);
                break;
            case Path::Op::Close: cairo_close_path(cr); break;
        }
    }
}

}  // namespace platform
