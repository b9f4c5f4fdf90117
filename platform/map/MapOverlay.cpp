#include "platform/map/MapOverlay.h"

#include <cairo.h>

#include "platform/graphics/GraphicsContext.h"

namespace platform {

namespace {

// Map points of a coordinate list, unwrapped so that a line crossing the 180th meridian stays
// continuous (each point is put on the world copy nearest the one before).
std::vector<MapPoint> unwrapped(const std::vector<LocationCoordinate2D>& coords) {
    std::vector<MapPoint> out;
    out.reserve(coords.size());
    for (auto& c : coords) {
        MapPoint m = mapPointForCoordinate(c);
        if (!out.empty()) {
            double dx = m.x - out.back().x;
            if (dx > kMapWorldSize / 2) m.x -= kMapWorldSize;
            else if (dx < -kMapWorldSize / 2) m.x += kMapWorldSize;
        }
        out.push_back(m);
    }
    return out;
}

MapRect boundsOf(const std::vector<MapPoint>& pts) {
    if (pts.empty()) return {};
    double x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (auto& p : pts) {
        x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
    }
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

// Offset of the world copy of `bounds` nearest the viewport's centre.
double nearestCopyOffset(const MapRect& bounds, const MapViewport& vp) {
    double dx = vp.camera().center.x - bounds.midX();
    return std::round(dx / kMapWorldSize) * kMapWorldSize;
}

void addPoints(cairo_t* cr, const std::vector<MapPoint>& pts, const MapViewport& vp, double offset, bool close) {
    const MapPoint c = vp.camera().center;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        Point s = vp.pointForOffset(pts[i].x + offset - c.x, pts[i].y - c.y);
        if (i == 0) cairo_move_to(cr, s.x, s.y);
        else cairo_line_to(cr, s.x, s.y);
    }
    if (close && !pts.empty()) cairo_close_path(cr);
}

void applyStroke(GraphicsContext& ctx, const OverlayStyle& st) {
    ctx.setStrokeColor(*st.strokeColor);
    ctx.setLineWidth(st.lineWidth);
    ctx.setLineCap(LineCap::Round);
    ctx.setLineJoin(LineJoin::Round);
    ctx.setLineDash(0, st.lineDash);
}

}  // namespace

MapPolyline::MapPolyline(std::vector<LocationCoordinate2D> c)
    : coordinates_(std::move(c)), points_(unwrapped(coordinates_)), bounds_(boundsOf(points_)) {
    style.strokeColor = Color(0, 0.45, 1, 1);
}

std::shared_ptr<MapPolyline> MapPolyline::create(std::vector<LocationCoordinate2D> coordinates) {
    return std::shared_ptr<MapPolyline>(new MapPolyline(std::move(coordinates)));
}

void MapPolyline::draw(GraphicsContext& ctx, const MapViewport& vp) const {
    if (points_.size() < 2 || !style.strokeColor) return;
    ctx.saveGState();
    cairo_new_path(ctx.cairo());
    addPoints(ctx.cairo(), points_, vp, nearestCopyOffset(bounds_, vp), false);
    applyStroke(ctx, style);
    ctx.strokePath();
    ctx.restoreGState();
}

MapPolygon::MapPolygon(std::vector<LocationCoordinate2D> outer, std::vector<std::vector<LocationCoordinate2D>> holes)
    : outer_(std::move(outer)), holes_(std::move(holes)) {
    rings_.push_back(unwrapped(outer_));
    for (auto& h : holes_) {
        auto ring = unwrapped(h);
        // Holes on the same world copy as the outer ring.
        if (!ring.empty() && !rings_[0].empty()) {
            double dx = std::round((rings_[0][0].x - ring[0].x) / kMapWorldSize) * kMapWorldSize;
            for (auto& p : ring) p.x += dx;
        }
        rings_.push_back(std::move(ring));
    }
    bounds_ = boundsOf(rings_[0]);
    style.strokeColor = Color(0, 0.45, 1, 1);
    style.fillColor = Color(0, 0.45, 1, 0.25);
}

std::shared_ptr<MapPolygon> MapPolygon::create(std::vector<LocationCoordinate2D> outer,
                                               std::vector<std::vector<LocationCoordinate2D>> holes) {
    return std::shared_ptr<MapPolygon>(new MapPolygon(std::move(outer), std::move(holes)));
}

void MapPolygon::draw(GraphicsContext& ctx, const MapViewport& vp) const {
    if (rings_[0].size() < 3) return;
    ctx.saveGState();
    double off = nearestCopyOffset(bounds_, vp);
    cairo_t* cr = ctx.cairo();
    if (style.fillColor) {
        cairo_new_path(cr);
        for (auto& r : rings_) addPoints(cr, r, vp, off, true);
        ctx.setFillColor(*style.fillColor);
        ctx.fillPath(true);
    }
    if (style.strokeColor) {
        cairo_new_path(cr);
        for (auto& r : rings_) addPoints(cr, r, vp, off, true);
        applyStroke(ctx, style);
        ctx.strokePath();
    }
    ctx.restoreGState();
}

std::shared_ptr<MapCircle> MapCircle::create(LocationCoordinate2D center, double radiusMeters) {
    auto c = std::shared_ptr<MapCircle>(new MapCircle(center, radiusMeters));
    c->style.strokeColor = Color(0, 0.45, 1, 1);
    c->style.fillColor = Color(0, 0.45, 1, 0.2);
    return c;
}

MapRect MapCircle::boundingMapRect() const {
    MapPoint m = mapPointForCoordinate(center_);
    double r = radius_ * mapPointsPerMeterAtLatitude(center_.latitude);
    return {{m.x - r, m.y - r}, {2 * r, 2 * r}};
}

void MapCircle::draw(GraphicsContext& ctx, const MapViewport& vp) const {
    if (!(radius_ > 0)) return;
    MapPoint m = mapPointForCoordinate(center_);
    double r = radius_ * mapPointsPerMeterAtLatitude(center_.latitude);
    cairo_t* cr = ctx.cairo();
    ctx.saveGState();
    cairo_new_path(cr);
    // A ring of map points, so that heading and tilt apply as to every other shape.
    for (int i = 0; i <= 72; ++i) {
        double a = i * M_PI / 36;
        Point s = vp.pointForMapPoint({m.x + r * std::cos(a), m.y + r * std::sin(a)});
        if (i == 0) cairo_move_to(cr, s.x, s.y);
        else cairo_line_to(cr, s.x, s.y);
    }
    cairo_close_path(cr);
    if (style.fillColor) {
        ctx.setFillColor(*style.fillColor);
        cairo_path_t* path = cairo_copy_path(cr);
        ctx.fillPath();
        cairo_append_path(cr, path);
        cairo_path_destroy(path);
    }
    if (style.strokeColor) {
        applyStroke(ctx, style);
        ctx.strokePath();
    }
    cairo_new_path(cr);
    ctx.restoreGState();
}

std::shared_ptr<MapImageOverlay> MapImageOverlay::create(std::shared_ptr<Image> image, LocationCoordinate2D nw,
                                                         LocationCoordinate2D se, double alpha) {
    MapPoint a = mapPointForCoordinate(nw), b = mapPointForCoordinate(se);
    if (b.x < a.x) b.x += kMapWorldSize;
    return std::shared_ptr<MapImageOverlay>(new MapImageOverlay(std::move(image), {a, {b.x - a.x, b.y - a.y}}, alpha));
}

void MapImageOverlay::draw(GraphicsContext& ctx, const MapViewport& vp) const {
    if (!image_ || rect_.isEmpty()) return;
    double off = nearestCopyOffset(rect_, vp);
    const MapPoint c = vp.camera().center;
    Point o = vp.pointForOffset(rect_.origin.x + off - c.x, rect_.origin.y - c.y);
    Point ex = vp.pointForOffset(rect_.maxX() + off - c.x, rect_.origin.y - c.y);
    Point ey = vp.pointForOffset(rect_.origin.x + off - c.x, rect_.maxY() - c.y);
    Size is = image_->size();
    if (!(is.width > 0) || !(is.height > 0)) return;
    ctx.saveGState();
    AffineTransform t{(ex.x - o.x) / is.width, (ex.y - o.y) / is.width, (ey.x - o.x) / is.height,
                      (ey.y - o.y) / is.height, o.x, o.y};
    ctx.concat(t);
    image_->draw(ctx.cairo(), {0, 0, is.width, is.height}, alpha_);
    ctx.restoreGState();
}

}  // namespace platform
