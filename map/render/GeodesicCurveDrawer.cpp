/*
 * Strokes and fills coordinate lists on a graphics context, projecting the points through the map
 * view. The short line call and the outline call both end in the long line call, which cuts the
 * list into pieces at the frame's edge, while the sector call builds one closed path of its own.
 * Both use the same test for segments that leap across the view. Nothing is kept between calls,
 * but the stroke or fill colour stays set on the context.
 */
#include "map/render/GeodesicCurveDrawer.h"

#include <cmath>

#include "map/MapView.h"
#include "platform/graphics/GraphicsContext.h"

namespace skyvela {

using platform::Point;

namespace {
// A frame without area is never asked for its zoom; it counts as 1 and so gives 4, like everything
// below 5.
int zoomOf(const MapView& m) {
    platform::Rect f = m.frame();
    double z = f.size.width > 0 && f.size.height > 0 ? m.zoomLevel() : 1;
    int zi = static_cast<int>(z);
    return zi < 5 ? 4 : zi;
}
constexpr double kInvalid = 2147483647.0;
}  // namespace

// Narrows the visible part of the segment, t0 to t1 as fractions of its length, edge by edge. From
// (-10, 50) to (30, 50) in a 100 by 100 frame, the left edge gives r = -10 / -40 = 0.25, so t0
// becomes 0.25; the right edge gives 2.75, so t1 stays 1 and the result is true. Touching an edge
// counts as meeting.
bool GeodesicCurveDrawer::segmentMeetsFrame(Point p, Point q, double w, double h) {
    double x0 = std::trunc(p.x), y0 = std::trunc(p.y), x1 = std::trunc(q.x), y1 = std::trunc(q.y);
    double dx = x1 - x0, dy = y1 - y0;
    double t0 = 0, t1 = 1;
    double pp[4] = {-dx, dx, -dy, dy};
    double qq[4] = {x0, w - x0, y0, h - y0};
    for (int i = 0; i < 4; ++i) {
        if (pp[i] == 0) {
            // Parallel to this edge, so there is nothing to divide by: the segment lies wholly on
            // one side of it.
            if (qq[i] < 0) return false;
        } else {
            double r = qq[i] / pp[i];
            if (pp[i] < 0) {
                if (r > t1) return false;
                if (r > t0) t0 = r;
            } else {
                if (r < t0) return false;
                if (r < t1) t1 = r;
            }
        }
    }
    return true;
}

// An end exactly on 0 is no crossing. From (-500, 100) to (600, 100) is 1100 points: a jump at
// zoom 8, where the limit is 800, but not at zoom 12, where it is 8000.
bool GeodesicCurveDrawer::segmentJumps(Point p, Point q, int zoom) {
    bool crosses = (p.x > 0 && q.x < 0) || (p.x < 0 && q.x > 0) || (p.y > 0 && q.y < 0) || (p.y < 0 && q.y > 0);
    if (!crosses || zoom >= 14) return false;
    double len = p.distanceTo(q);
    return len > (zoom < 11 ? 800 : 8000);
}

void GeodesicCurveDrawer::drawLineWithGeodeticCurveWithContext(platform::GraphicsContext& ctx, const GeodesicPositions& pos,
                                                               const MapView& map, const platform::Color& color,
                                                               double lineWidth, double dash, double w, double h) {
    drawLineWithGeodeticCurveWithContext(ctx, pos, map, color, lineWidth, dash, 10, true, w, h, true);
}

void GeodesicCurveDrawer::drawLineWithGeodeticCurveWithContext(platform::GraphicsContext& ctx, const GeodesicPositions& pos,
                                                               const MapView& map, const platform::Color& color,
                                                               double lineWidth, double dash, double gap,
                                                               bool withShadow, double w, double h, bool stopOutside) {
    if (pos.empty()) return;
    ctx.setStrokeColor(color);
    if (withShadow) ctx.setShadow({0.5, 0.5}, 0.5, platform::Color(0, 0, 0, 0.65));
    ctx.setLineWidth(lineWidth);
    ctx.setLineCap(platform::LineCap::Round);
    if (dash > 0) ctx.setLineDash(0, {dash, gap});
    else ctx.setLineDash(0, {});
    ctx.beginPath();
    Point P = map.convertCoordinateToPointToMapView(pos[0], map);
    bool drawnAny = false, pieceOpen = false;
    int zoom = -1;
    for (std::size_t i = 1; i < pos.size(); ++i) {
        Point Q = map.convertCoordinateToPointToMapView(pos[i], map);
        bool invalid = P.x >= kInvalid || P.y >= kInvalid || Q.x >= kInvalid || Q.y >= kInvalid;
        if (invalid || !segmentMeetsFrame(P, Q, w, h)) {
            // Once something is drawn, the first outside segment ends the whole line, so a line
            // that would come back into view needs stopOutside false. An open piece is still
            // stroked after the loop.
            if (drawnAny && stopOutside) break;
            if (pieceOpen) {
                ctx.strokePath();
                pieceOpen = false;
            }
            P = Q;
            continue;
        }
        // Tested here as well as in segmentJumps so that the zoom is read only for a crossing
        // segment, and at most once per call.
        bool crosses = (P.x > 0 && Q.x < 0) || (P.x < 0 && Q.x > 0) || (P.y > 0 && Q.y < 0) || (P.y < 0 && Q.y > 0);
        if (crosses) {
            if (zoom < 0) zoom = zoomOf(map);
            if (segmentJumps(P, Q, zoom)) {
                P = Q;
                continue;
            }
        }
        if (!pieceOpen) {
            ctx.moveTo(P);
            pieceOpen = true;
        }
        ctx.addLineTo(Q);
        drawnAny = true;
        P = Q;
    }
    if (pieceOpen) ctx.strokePath();
    ctx.beginPath();
    if (withShadow) ctx.clearShadow();
    if (dash > 0) ctx.setLineDash(0, {});
}

// Runs out along the first side and back along the second, so closing the path encloses the area
// between them. Points outside the frame stay in, as they shape the fill.
void GeodesicCurveDrawer::drawSectorWithContext(platform::GraphicsContext& ctx, const GeodesicPositions& first,
                                                const GeodesicPositions& second, const MapView& map,
                                                const platform::Color& color) {
    ctx.setFillColor(color);
    ctx.beginPath();
    int zoom = -1;
    auto jumps = [&](Point a, Point b) {
        bool crosses = (a.x > 0 && b.x < 0) || (a.x < 0 && b.x > 0) || (a.y > 0 && b.y < 0) || (a.y < 0 && b.y > 0);
        if (!crosses) return false;
        if (zoom < 0) zoom = zoomOf(map);
        return segmentJumps(a, b, zoom);
    };
    bool started = false;
    Point last;
    if (!first.empty()) {
        last = map.convertCoordinateToPointToMapView(first[0], map);
        for (std::size_t i = 1; i < first.size(); ++i) {
            Point q = map.convertCoordinateToPointToMapView(first[i], map);
            // Here last keeps the last accepted point, so the following points are measured from
            // it.
            if (jumps(last, q)) continue;
            if (!started) {
                ctx.moveTo(last);
                started = true;
            }
            ctx.addLineTo(q);
            last = q;
        }
    }
    for (std::size_t i = second.size(); i-- > 0;) {
        Point q = map.convertCoordinateToPointToMapView(second[i], map);
        if (!started) {
            ctx.moveTo(q);
            started = true;
            last = q;
            continue;
        }
        if (jumps(last, q)) continue;
        ctx.addLineTo(q);
        last = q;
    }
    if (!started) return;
    ctx.closePath();
    ctx.fillPath(false);
}

void GeodesicCurveDrawer::drawCircleWithContext(platform::GraphicsContext& ctx, const GeodesicPositions& pos,
                                                const MapView& map, const platform::Color& color, double w, double h) {
    if (pos.empty() || !platform::locationCoordinate2DIsValid(pos[0])) return;
    // Closed when the list ends where it starts.
    drawLineWithGeodeticCurveWithContext(ctx, pos, map, color, 2, 0, 10, false, w, h, false);
}

}  // namespace skyvela
