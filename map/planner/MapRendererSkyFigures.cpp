// The sky around the observer drawn as a flat disc on the map: horizon at gridRadius, a body at
// elevation e at gridRadius × cos e in the direction of its azimuth, the zenith at the centre.
#include <cmath>

#include "core/geo/ColorConstants.h"
#include "map/planner/DrawingUtils.h"
#include "map/planner/MapRendererView.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "ui/DevicePlatform.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {
constexpr double kSkyPi = 3.14159265358979323846;
constexpr double kRad = kSkyPi / 180.0;
using C = ColorConstants;
}  // namespace

// Takes radians, with A clockwise from north, and turns it into an anticlockwise angle from the
// right; y is negated because it grows downward. With heading 0, north gives t = pi/2 and a point
// straight up, east gives t = 0 and a point to the right. On a tilted map the heading is left out
// and projection_ turns the offset, with the height z, into one on the view; z has no effect
// otherwise.
platform::Point MapRendererView::figurePoint(platform::Point c, double d, double A, double z) const {
    const double h = tilted() ? 0 : mapHeading * kRad;
    const double t = std::fmod(2 * kSkyPi - A + h + kSkyPi / 2, 2 * kSkyPi);
    const float ox = static_cast<float>(d) * std::cos(static_cast<float>(t));
    const float oy = -static_cast<float>(d) * std::sin(static_cast<float>(t));
    if (!tilted()) return {c.x + ox, c.y + oy};
    const platform::Point q = projection_.project3DPointWithX(ox, oy, static_cast<float>(z));
    return {c.x + q.x, c.y + q.y};
}

// Only answers whether the grid is wanted and draws nothing. The sun and the moon ask for it only
// when visible and in layer mode 1; without settings the answer is no.
bool MapRendererView::drawGrid() const {
    const PlannerMapSource* src = source();
    const MapSettings* s = src && src->mapSettings() ? src->mapSettings().get() : nullptr;
    if (!s) return false;
    return s->isMilkyWayVisible() || s->isMeteorShowerVisible() ||
           (s->isSunVisible() && static_cast<int>(s->sunLayer()->mode()) == 1) ||
           (s->isMoonVisible() && static_cast<int>(s->moonLayer()->mode()) == 1);
}

void MapRendererView::drawGridInConext(platform::GraphicsContext& ctx, float R) {
    // strokeRings stands for a stroke without a dash, and the direct drawing below needs the same,
    // so any dash left by earlier drawing is dropped first.
    ctx.setLineDash(0, {});
    const platform::Color color(1, 1, 1, 0.4);
    if (!tilted()) {
        // The same rings frame after frame, only moved: kept as a mask.
        std::vector<double> radii;
        // One ring for every 10 degrees of elevation from the horizon to 80. With R = 100 the
        // radii are 100, 98.5, 94, 86.6, 76.6, 64.3, 50, 34.2 and 17.4; the zenith would be a
        // point and gets no ring.
        for (int k = 0; k <= 8; ++k) radii.push_back(R * std::cos(10.0 * k * kRad));
        if (gridRings_.strokeRings(ctx, centerPoint, radii, 1, color)) return;
    }
    ctx.setStrokeColor(color);
    ctx.setLineWidth(1);
    // The rings lie at least 1.5 % of R apart, wider than the line: one stroke of all of them
    // paints the same pixels as nine strokes, at the cost of one.
    ctx.beginPath();
    for (int k = 0; k <= 8; ++k) {
        const double r = R * std::cos(10.0 * k * kRad);
        if (tilted()) {
            projection_.add3DCircumferenceInContext(ctx, r);
            ctx.closePath();
        } else {
            // Starting at the arc's first point keeps a line from being drawn over from the
            // previous ring.
            ctx.moveTo({centerPoint.x + r, centerPoint.y});
            ctx.addArc(centerPoint, r, 0, 2 * kSkyPi, true);
        }
    }
    ctx.strokePath();
}

// Item angles are in radians. Markers and labels are painted during the walk, while the line is
// gathered and stroked at each break and at the end, so it comes to lie over the markers of its
// own piece. `aligned` picks the side for the labels: outward along the azimuth, or else away from
// the middle of the path.
void MapRendererView::drawPath(platform::GraphicsContext& ctx, const std::vector<BodyPathItem>& items,
                               const RGBAColor& color, platform::Point c, bool aligned) {
    const float R = gridRadius;
    std::vector<platform::Point> pts;
    pts.reserve(items.size());
    // All points are placed before anything is drawn, because the mean below needs the whole path.
    for (const auto& it : items)
        pts.push_back(figurePoint(c, R * std::cos(it.elevation()), it.azimuth(), R * std::sin(it.elevation())));
    platform::Point m{};
    if (!aligned && !pts.empty()) {
        for (const auto& p : pts) {
            m.x += p.x;
            m.y += p.y;
        }
        m.x /= static_cast<double>(pts.size());
        m.y /= static_cast<double>(pts.size());
    }
    const platform::Color col = uiColor(color);
    const double h = mapHeading * kRad;
    platform::Path path;
    for (std::size_t n = 0; n < items.size(); ++n) {
        const auto& it = items[n];
        const platform::Point P = pts[n];
        double angle;
        if (aligned) {
            // The same angle that figurePoint uses on an untilted map, so the label stands on the
            // outer side of its point as seen from c.
            angle = std::fmod(h + (2 * kSkyPi - it.azimuth()) + kSkyPi / 2, 2 * kSkyPi);
        } else {
            // Swapping the arguments and taking off a quarter turn gives the anticlockwise angle
            // from the right with y growing downward: a point right of the mean gives 0, one above
            // it pi/2. One below gives -pi/2, raised to 3 pi/2, since addText needs 0 to 2 pi and
            // would take a negative angle for its first quarter.
            angle = std::atan2(P.x - m.x, P.y - m.y) - kSkyPi / 2;
            if (angle < 0) angle += 2 * kSkyPi;
        }
        if (it.isMainPoint()) {
            markerStamps_.fillEllipse(ctx, {P.x - 4, P.y - 4, 8, 8}, col,
                                      MarkerStamps::Shadow{{0.5, 0.5}, 0.5, platform::Color(0, 0, 0, 0.4)});
            addText(ctx, it.timeString(), P, angle, 9, color);
        }
        if (n == 0) {
            // The first point opens the path whatever its break flag says, so no empty piece is
            // stroked.
            path.moveTo(P);
        } else if (it.breakPath()) {
            // The width belongs to the path, and the fresh one made below starts without it; it is
            // therefore set before each stroke. Starting anew at P leaves a gap between the
            // previous point and this one.
            path.lineWidth = 2;
            ctx.setStrokeColor(col);
            ctx.stroke(path);
            path = platform::Path();
            path.moveTo(P);
        } else {
            path.lineTo(P);
        }
    }
    path.lineWidth = 2;
    ctx.setStrokeColor(col);
    ctx.setLineDash(0, {});
    ctx.stroke(path);
}

// Places the label 8 points from p in direction a, which is in radians, anticlockwise from the
// right, from 0 to below 2 pi. The label's own anchor slides round its edge with a, so the text
// stays clear of the point on every side.
void MapRendererView::addText(platform::GraphicsContext& ctx, const std::string& text, platform::Point p, double a,
                              double fontSize, const RGBAColor& color) {
    if (text.empty()) return;
    // The same labels come back frame after frame: laid out once while string, size and colour stay.
    const auto label = labelLayouts_.line(text, platform::Font::boldSystemFont(fontSize), uiColor(color),
                                          ctx.isDarkAppearance());
    const platform::Size size = label.size;
    const platform::Point anchor{p.x + 8 * std::cos(static_cast<float>(a)), p.y - 8 * std::sin(static_cast<float>(a))};
    // Shares of the label's width and height that lie left of and above the anchor. They are (0,
    // 0.5) at a = 0, (0.5, 1) at pi/2, (1, 0.5) at pi and (0.5, 0) at 3 pi/2, and the four pieces
    // join without a jump, so a label does not hop while the map turns.
    float fx, fy;
    if (a < kSkyPi / 2) {
        fx = static_cast<float>(a / kSkyPi);
        fy = static_cast<float>(0.5 + a / kSkyPi);
    } else if (a < kSkyPi) {
        fx = static_cast<float>(a / kSkyPi);
        fy = static_cast<float>((kSkyPi - a) / kSkyPi + 0.5);
    } else if (a < 3 * kSkyPi / 2) {
        fx = static_cast<float>((kSkyPi - a) / kSkyPi + 1);
        fy = static_cast<float>(1 - (a - kSkyPi / 2) / kSkyPi);
    } else {
        fx = static_cast<float>((2 * kSkyPi - a) / kSkyPi);
        fy = static_cast<float>((a - 3 * kSkyPi / 2) / kSkyPi);
    }
    // For a label of 40 by 12 at p = (100, 100) with a = pi, the anchor is (92, 100) and the
    // top-left corner (52, 94).
    const platform::Point at{anchor.x - fx * size.width, anchor.y - fy * size.height};
    // The clip keeps the shadow's work to what the label and its shadow paint.
    const platform::Size shadowOffset{0.5, 0.5};
    const double shadowBlur = 0.5;
    // The label with 4 points around it bounds the clip; the measured ink can only make it
    // smaller. Where no ink is reported, this box is used as it is.
    const platform::Rect box{at.x - 4, at.y - 4, size.width + 8, size.height + 8};
    const platform::Rect ink = label.layout.inkRect();
    const platform::Rect area =
        ink.isEmpty() ? box : box.intersection(OverlayDrawingUtils::labelPaintArea(ink, at, shadowOffset, shadowBlur));
    // Leaving here, before saveGState, keeps saves and restores paired.
    if (area.isNull() || area.isEmpty()) return;
    ctx.saveGState();
    ctx.clipToRect(area);
    ctx.setShadow(shadowOffset, shadowBlur, platform::Color(0, 0, 0, 0.65));
    label.layout.draw(ctx, at);
    ctx.clearShadow();
    ctx.restoreGState();
}

// Drawn from the origin along +y with the tip at (0, 14), in the caller's transform, width and
// colour. The cap is set back to Butt, so callers should not count on another cap surviving the
// call.
void MapRendererView::drawSimpleArrow(platform::GraphicsContext& ctx) {
    ctx.setLineCap(platform::LineCap::Round);
    ctx.beginPath();
    ctx.moveTo({0, 0});
    ctx.addLineTo({0, 14});
    ctx.moveTo({-5, 7});
    ctx.addLineTo({0, 14});
    ctx.moveTo({5, 7});
    ctx.addLineTo({0, 14});
    ctx.strokePath();
    ctx.setLineCap(platform::LineCap::Butt);
}

void MapRendererView::drawLightDirectionArrows(platform::GraphicsContext& ctx, const std::vector<BodyPathItem>& items,
                                               bool isSun, platform::Point c) {
    const RGBAColor path = isSun ? C::sunPathColor() : C::moonPathColor();
    const RGBAColor rise = isSun ? C::sunRiseLineColor() : C::moonRiseLineColor();
    const RGBAColor set = isSun ? C::sunSetLineColor() : C::moonSetLineColor();
    const double h = mapHeading * kRad;
    for (const auto& it : items) {
        if (!it.isMainPoint() && !it.isRise() && !it.isSet()) continue;
        // On the horizon ring, whatever the body's elevation, as an arrow shows a direction only.
        const platform::Point Q = figurePoint(c, gridRadius, it.azimuth(), 0);
        // An item that is both a rise and a set takes the rise colour.
        const RGBAColor& color = it.isRise() ? rise : it.isSet() ? set : path;
        ctx.saveGState();
        ctx.translate(Q.x, Q.y);
        // The arrow points down at azimuth 0, where its place is the top of the ring, and the
        // rotation keeps it pointing inward elsewhere: at azimuth 90 with heading 0 it stands at
        // the right and points left.
        ctx.rotate(it.azimuth() - h);
        // The wide arrow replaces what lies under it with a faint background colour instead of
        // blending. The 2-point arrow drawn over it next leaves an edge of 1 point on each side.
        ctx.setBlendMode(platform::BlendMode::Copy);
        ctx.setLineWidth(4);
        ctx.setStrokeColor(uiColor(C::colorByChangingAlphaTo(C::menuBackgroundColor(), 0.2)));
        drawSimpleArrow(ctx);
        ctx.setBlendMode(platform::BlendMode::Normal);
        ctx.setLineWidth(2);
        ctx.setStrokeColor(uiColor(color));
        drawSimpleArrow(ctx);
        ctx.restoreGState();
        // Comes after the restore because Q is in view coordinates; inside the moved and turned
        // state the label would land elsewhere.
        addText(ctx, it.timeString(), Q, std::fmod(h + (2 * kSkyPi - it.azimuth()) + kSkyPi / 2, 2 * kSkyPi), 12, color);
    }
}

// An override, when set, wins over the device's answer. The value also sets how densely
// drawMilkyWayCircleInContext places its dots.
float MapRendererView::lightDirectionSpacing() {
    const bool big = bigScreenOverride_ ? *bigScreenOverride_ : DevicePlatform::hasBigScreen();
    return big ? 46.0f : 26.0f;
}

void MapRendererView::drawLightDirectionLinesInContext(platform::GraphicsContext& ctx, float azimuth,
                                                       const RGBAColor& color, platform::Point c) {
    const double W = bounds().size.width, H = bounds().size.height;
    // The view's diagonal: from a centre inside the view, lines this long reach past every corner.
    const double D = std::sqrt(W * W + H * H);
    ctx.saveGState();
    ctx.beginPath();
    if (tilted()) {
        // A copy is moved to c, so the projection shared by the other figures keeps its own
        // centre.
        TiltedMapProjection p = projection_;
        p.centerPoint = c;
        p.add3DCircumferenceInContext(ctx, D + 1);
        ctx.closePath();
    } else {
        ctx.addArc(c, D + 1, 0, 2 * kSkyPi, true);
    }
    ctx.clip();
    const double s = lightDirectionSpacing();
    ctx.setLineWidth(2);
    ctx.setStrokeColor(uiColor(color));
    ctx.setLineDash(0, {});
    // Lines on each side of the middle one. For a view of 600 by 800, D is 1000; with a spacing of
    // 26, 2 D / s rounds to 77 and half of it is cut to 38, so 77 lines are drawn and the
    // outermost lie 988 from c, still within D.
    const int g = static_cast<int>(std::round(2 * D / s) * 0.5);
    // The heading is added only on an untilted map, as in figurePoint.
    double theta = -azimuth * kRad;
    if (!tilted()) theta += mapHeading * kRad;
    const auto end = [&](double dx, double dy) {
        if (!tilted()) return platform::Point{c.x + dx, c.y + dy};
        const platform::Point q = projection_.project3DPointWithX(static_cast<float>(dx), static_cast<float>(dy), 0);
        return platform::Point{c.x + q.x, c.y + q.y};
    };
    for (int k = -g; k <= g; ++k) {
        // (ct, -st) is the direction across the lines and (st, ct) the one along them. Each line
        // is shifted by o across and runs D both ways: at theta = 0 the lines are vertical and o
        // moves them sideways.
        const double o = k * s;
        const double ct = std::cos(theta), st = std::sin(theta);
        ctx.beginPath();
        ctx.moveTo(end(o * ct + D * st, -o * st + D * ct));
        ctx.addLineTo(end(o * ct - D * st, -o * st - D * ct));
        ctx.strokePath();
    }
    ctx.restoreGState();
}

// The position is in degrees, unlike the items of drawPath. A raised body sits at its elevation
// above the disc; otherwise it sits 2 points inside the horizon ring and its elevation is ignored.
// An image, when given, takes the place of the ellipse and its outline.
void MapRendererView::drawBodyCurrentPositionOnPath(platform::GraphicsContext& ctx, const RGBAColor& color,
                                                    const platform::Image* image, float alpha,
                                                    const ephemeris::EkPolar& position, platform::Point c,
                                                    bool raised) {
    const double e = position.elevation_ * kRad;
    const double d = raised ? gridRadius * std::cos(e) : gridRadius - 2;
    const platform::Point P = figurePoint(c, d, position.azimuth_ * kRad, raised ? gridRadius * std::sin(e) : 0);
    const double s = raised ? 7 : 10;
    if (image) {
        ctx.saveGState();
        ctx.setBlendMode(platform::BlendMode::Normal);
        // The transparency goes through the context here, within a saved state, so it does not
        // spread to later drawing; the ellipse below carries it in its colour.
        ctx.setAlpha(alpha);
        ctx.drawImage(*image, {P.x - s - 1, P.y - s - 1, 2 * s + 2, 2 * s + 2});
        ctx.restoreGState();
        return;
    }
    ctx.setLineWidth(1);
    ctx.setLineDash(0, {});
    markerStamps_.fillEllipse(ctx, {P.x - s, P.y - s, 2 * s, 2 * s}, uiColor(C::colorByChangingAlphaTo(color, alpha)),
                              raised ? std::optional<MarkerStamps::Shadow>(
                                           MarkerStamps::Shadow{{1, 1}, 0.5, platform::Color(0, 0, 0, 0.4)})
                                     : std::nullopt);
    if (raised) {
        // The radius of 7 matches s for a raised body, so the white ring runs along the marker's
        // edge.
        ctx.setStrokeColor(platform::Color(1, 1, 1, alpha));
        ctx.strokeEllipse({P.x - 7, P.y - 7, 14, 14});
    }
}

// Fades in linearly as the sun sinks: 0 at -6 degrees, 0.5 at -12 and 1 from -18 down. Above -6
// the result is negative, so it is of use only with the sun lower than that.
float MapRendererView::milkyWayAlpha() const {
    const float e = sunPositionElevation;
    return e <= -18 ? 1.0f : (e + 6) / -12.0f;
}

void MapRendererView::drawMilkyWayRiseSetLinesInContext(platform::GraphicsContext& ctx, float radius) {
    ctx.setLineDash(0, {});
    // An azimuth of exactly -1 means there is none, and the line is left out.
    if (galacticCenterFromVisibilityAzimuth != -1)
        drawLineInContext(ctx, nullptr, galacticCenterFromVisibilityAzimuth, 0, 8, 0,
                          C::galacticCenterRiseLineColorWithAlpha(0.5f), radius);
    if (galacticCenterToVisibilityAzimuth != -1)
        drawLineInContext(ctx, nullptr, galacticCenterToVisibilityAzimuth, 0, 8, 0,
                          C::galacticCenterSetLineColorWithAlpha(0.5f), radius);
    if (sunPositionElevation < -6) {
        const auto& g = galacticCenterPosition;
        const auto& u = eastPosition;
        // Points of the circle are g cos th + u sin th. The height g[2] cos th + u[2] sin th is
        // zero at this angle, and again half a turn on, which gives the two places where the
        // circle meets the horizon.
        const double t0 = std::atan2(-g[2], u[2]);
        for (double th : {t0, t0 + kSkyPi}) {
            const double px = g[0] * std::cos(th) + u[0] * std::sin(th);
            const double py = g[1] * std::cos(th) + u[1] * std::sin(th);
            // x points north and y east, so atan2(py, px) is an azimuth clockwise from north,
            // turned into degrees for the call.
            drawSolidlineInContext(ctx, static_cast<float>(std::atan2(py, px) / kRad), 0,
                                   C::milkyWayColorWithAlpha(milkyWayAlpha()), 2);
        }
    }
}

void MapRendererView::drawMilkyWayCircleInContext(platform::GraphicsContext& ctx, float R) {
    const double rho = tilted() ? 0 : mapHeading * kRad;
    // Turns x north and y east into screen offsets. With heading 0 this is a quarter turn back:
    // (1, 0) becomes (0, -1), straight up, and (0, 1) becomes (1, 0), to the right.
    const double phi = -kSkyPi / 2 - rho;
    const RGBAColor color = C::milkyWayColorWithAlpha(milkyWayAlpha());
    struct Dot { float theta; float radius; };
    std::vector<Dot> dots;
    float theta = 0;
    // Places dots at 0, 11, 21, 30 and 38 degrees from the galactic centre, with radii shrinking
    // from 6 to about 2.6. The last step is 0 because no dot of this run follows it.
    for (float step : {11.0f, 10.0f, 9.0f, 8.0f, 0.0f}) {
        dots.push_back({theta, (45.0f - theta) / 11.25f + 2});
        theta += step;
    }
    const float step2 = lightDirectionSpacing() > 30 ? 4.0f : 6.0f;
    // The dots end at 177 on both sides, which leaves 6 degrees between the last two instead of
    // two dots falling on the same place at 180.
    for (theta = 45.0f; theta <= 177.0f + 1e-3f; theta += step2) dots.push_back({theta, dots.back().radius});
    // The first run's last radius (θ = 38) is the one every later dot keeps.
    const float tailRadius = (45.0f - 38.0f) / 11.25f + 2;
    for (std::size_t i = 5; i < dots.size(); ++i) dots[i].radius = tailRadius;
    const auto& g = galacticCenterPosition;
    const auto& u = eastPosition;
    for (const Dot& dot : dots) {
        for (int sign : {1, -1}) {
            // The centre dot is its own mirror image; painted twice, a translucent colour would
            // come out stronger there.
            if (sign < 0 && dot.theta == 0) continue;
            const double th = sign * dot.theta * kRad;
            const double qx = R * (g[0] * std::cos(th) + u[0] * std::sin(th));
            const double qy = R * (g[1] * std::cos(th) + u[1] * std::sin(th));
            const double qz = R * (g[2] * std::cos(th) + u[2] * std::sin(th));
            // The line toward the galactic centre is drawn once, while the first dot is handled,
            // so the dots lie over it. It needs the centre on or above the horizon.
            if (dot.theta == 0 && qz >= 0) {
                const float dash = dashLengthForObstacleWithBearing(obstacleBearing, obstacleElevation,
                                                                    galacticCenterAzimuth, galacticCenterElevation);
                const platform::Color col = uiColor(color);
                if (tilted())
                    OverlayDrawingUtils::draw3DLineWithAzimuthInContext(ctx, galacticCenterAzimuth, galacticCenterElevation,
                                                                 projection_.matrix(), col, 4, dash, centerPoint,
                                                                 bounds(), 0, false);
                else
                    OverlayDrawingUtils::drawLineWithAzimuthInContext(ctx, galacticCenterAzimuth, mapHeading, col, 4, dash,
                                                               centerPoint, bounds(), 0, false);
            }
            // Dots below the horizon are dropped, which leaves the visible arc.
            if (qz < 0) continue;
            double ox = qx * std::cos(phi) - qy * std::sin(phi);
            double oy = qx * std::sin(phi) + qy * std::cos(phi);
            if (tilted()) {
                const platform::Point q = projection_.project3DPointWithX(static_cast<float>(ox), static_cast<float>(oy),
                                                                          static_cast<float>(qz));
                ox = q.x;
                oy = q.y;
            }
            markerStamps_.fillEllipse(ctx,
                                      {centerPoint.x + ox - dot.radius, centerPoint.y + oy - dot.radius,
                                       2.0 * dot.radius, 2.0 * dot.radius},
                                      uiColor(color), std::nullopt);
        }
    }
}

void MapRendererView::drawMeteorShowerInContext(platform::GraphicsContext& ctx, platform::Point c) {
    const PlannerMapSource* src = source();
    if (!src) return;
    const auto radiant = src->selectedMeteorShowerRadiant();
    if (!radiant) return;
    // The path over the hours is drawn even while the radiant is below the horizon; the line and
    // the marker after it need the radiant up.
    if (const auto& path = src->meteorShowerPositionsPerHour(); path && !path->empty())
        drawPath(ctx, *path, C::skyvelaLightGrayColor(), c, false);
    if (radiant->elevation < 0) return;
    const float e = sunPositionElevation;
    // Fades over the whole range from 0 to -18, so at -9 it is 0.5. With the sun at or above the
    // horizon it is zero or negative, and the next test ends the drawing.
    const float alpha = e <= -18 ? 1.0f : e / -18.0f;
    if (alpha <= 0) return;
    const float az = static_cast<float>(radiant->azimuth), el = static_cast<float>(radiant->elevation);
    drawLineInContext(ctx, nullptr, az, el, 4, dashLengthForObstacleWithBearing(obstacleBearing, obstacleElevation, az, el),
                      C::skyvelaLightGrayColorWithAlpha(alpha), 0);
    // Without an image the radiant is drawn as an ellipse with a white ring. It is raised, so it
    // sits at its elevation on the disc.
    drawBodyCurrentPositionOnPath(ctx, C::skyvelaLightGrayColor(), radiantImage_.get(), alpha,
                                  ephemeris::EkPolar(az, el, 1), c, true);
}

}  // namespace skyvela
