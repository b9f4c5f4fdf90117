#include "map/planner/DrawingUtils.h"

#include <cmath>

#include "platform/graphics/GraphicsContext.h"

namespace skyvela {

namespace {
constexpr double kPi = 3.14159265358979323846;

void lineStyle(platform::GraphicsContext& ctx, const platform::Color& color, double lineWidth, double dashLength,
               bool withShadow) {
    if (withShadow) ctx.setShadow({0.5, 0.5}, 0.5, platform::Color(0, 0, 0, 0.65));
    ctx.setStrokeColor(color);
    ctx.setLineWidth(lineWidth);
    ctx.setLineCap(platform::LineCap::Round);
    if (dashLength > 0) ctx.setLineDash(0, {dashLength, 10});
}

void endLine(platform::GraphicsContext& ctx) {
    ctx.clearShadow();
    ctx.setLineDash(0, {});
}
}  // namespace

bool DrawingUtils::clipSegment(double& x0, double& y0, double& x1, double& y1, double xMin, double xMax, double yMin,
                               double yMax) {
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - xMin, xMax - x0, y0 - yMin, yMax - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0) {
            if (r > t1) return false;
            if (r > t0) t0 = r;
        } else {
            if (r < t0) return false;
            if (r < t1) t1 = r;
        }
    }
    const double nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy, nx1 = x0 + t1 * dx, ny1 = y0 + t1 * dy;
    x0 = nx0;
    y0 = ny0;
    x1 = nx1;
    y1 = ny1;
    return true;
}

void DrawingUtils::drawClippendLine(platform::GraphicsContext& ctx, double x0, double y0, double x1, double y1,
                                    double xMin, double xMax, double yMin, double yMax) {
    if (!clipSegment(x0, y0, x1, y1, xMin, xMax, yMin, yMax)) return;
    ctx.beginPath();
    ctx.moveTo({std::trunc(x0), std::trunc(y0)});
    ctx.addLineTo({std::trunc(x1), std::trunc(y1)});
    ctx.strokePath();
}

void DrawingUtils::drawLineWithAzimuthInContext(platform::GraphicsContext& ctx, double azimuth, double mapRotation,
                                                const platform::Color& color, double lineWidth, double dashLength,
                                                platform::Point c, platform::Rect frame, double radius,
                                                bool withShadow) {
    const double r = radius == 0 ? kFarAway : radius;
    double a = std::fmod(360.0 - (azimuth - mapRotation) + 90.0, 360.0);
    if (a < 0) a += 360.0;
    a = a * kPi / 180.0;
    lineStyle(ctx, color, lineWidth, dashLength, withShadow);
    drawClippendLine(ctx, c.x, c.y, c.x + r * std::cos(a), c.y - r * std::sin(a), frame.origin.x,
                     frame.origin.x + frame.size.width, frame.origin.y, frame.origin.y + frame.size.height);
    endLine(ctx);
}

void DrawingUtils::draw3DLineWithAzimuthInContext(platform::GraphicsContext& ctx, double azimuth, double elevation,
                                                  const std::array<float, 16>& m, const platform::Color& color,
                                                  double lineWidth, double dashLength, platform::Point c,
                                                  platform::Rect frame, double radius, bool withShadow) {
    const double r = radius == 0 ? kFarAway : radius;
    const double A = azimuth * kPi / 180.0, e = elevation * kPi / 180.0;
    const double x = r * std::cos(e) * std::sin(A), y = -r * std::cos(e) * std::cos(A), z = r * std::sin(e);
    const double px = m[0] * x + m[4] * y + m[8] * z;
    const double py = m[1] * x + m[5] * y + m[9] * z;
    lineStyle(ctx, color, lineWidth, dashLength, withShadow);
    drawClippendLine(ctx, c.x, c.y, c.x + px, c.y + py, frame.origin.x, frame.origin.x + frame.size.width,
                     frame.origin.y, frame.origin.y + frame.size.height);
    endLine(ctx);
}

}  // namespace skyvela
