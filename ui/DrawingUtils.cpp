#include "ui/DrawingUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/graphics/GraphicsContext.h"

namespace skyvela {

using platform::Color;
using platform::GraphicsContext;
using platform::Point;
using platform::Rect;

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

double radiusOrDefault(double radius) { return radius == 0 ? UIDrawingUtils::kDefaultRadius : radius; }

// Stroke set-up shared by both forms; returns nothing, the caller draws and then calls finish().
void begin(GraphicsContext& ctx, const Color& color, float lineWidth, float dashLength, float dashGapLength,
           bool withShadow) {
    ctx.setStrokeColor(color);
    if (withShadow) ctx.setShadow({0.5, 0.5}, 0.5, Color(0, 0, 0, 0.65));
    ctx.setLineWidth(lineWidth);
    ctx.setLineCap(platform::LineCap::Round);
    if (dashLength > 0) {
        ctx.setLineDash(0, {dashLength, dashGapLength});
    } else {
        ctx.setLineDash(0, {});
    }
}

void finish(GraphicsContext& ctx, float dashLength, bool withShadow) {
    if (withShadow) ctx.clearShadow();
    if (dashLength > 0) ctx.setLineDash(0, {});
}

}  // namespace

void UIDrawingUtils::drawClippendLine(GraphicsContext& context, double x0, double y0, double x1, double y1, double xMin,
                                    double xMax, double yMin, double yMax) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - xMin, xMax - x0, y0 - yMin, yMax - y0};
    double t0 = 0.0, t1 = 1.0;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return;  // parallel to this edge and outside it
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, r);
        } else {
            t1 = std::min(t1, r);
        }
    }
    if (t0 > t1) return;
    context.beginPath();
    context.moveTo({std::trunc(x0 + t0 * dx), std::trunc(y0 + t0 * dy)});
    context.addLineTo({std::trunc(x0 + t1 * dx), std::trunc(y0 + t1 * dy)});
    context.strokePath();
}

// --- Flat form -------------------------------------------------------------------------------------

void UIDrawingUtils::drawLineWithAzimuthInContext(GraphicsContext& context, float azimuth, float mapRotation,
                                                const Color& color, float lineWidth, float dashLength,
                                                Point centerPoint, const Rect& frame) {
    drawLineWithAzimuthInContext(context, azimuth, mapRotation, color, lineWidth, dashLength, kDefaultDashGapLength,
                                 true, centerPoint, frame, kDefaultRadius);
}

void UIDrawingUtils::drawLineWithAzimuthInContext(GraphicsContext& context, float azimuth, float mapRotation,
                                                const Color& color, float lineWidth, float dashLength,
                                                Point centerPoint, const Rect& frame, double radius) {
    drawLineWithAzimuthInContext(context, azimuth, mapRotation, color, lineWidth, dashLength, kDefaultDashGapLength,
                                 true, centerPoint, frame, radiusOrDefault(radius));
}

void UIDrawingUtils::drawLineWithAzimuthInContext(GraphicsContext& context, float azimuth, float mapRotation,
                                                const Color& color, float lineWidth, float dashLength, bool withShadow,
                                                Point centerPoint, const Rect& frame) {
    drawLineWithAzimuthInContext(context, azimuth, mapRotation, color, lineWidth, dashLength, kDefaultDashGapLength,
                                 withShadow, centerPoint, frame, kDefaultRadius);
}

void UIDrawingUtils::drawLineWithAzimuthInContext(GraphicsContext& context, float azimuth, float mapRotation,
                                                const Color& color, float lineWidth, float dashLength, bool withShadow,
                                                Point centerPoint, const Rect& frame, double radius) {
    drawLineWithAzimuthInContext(context, azimuth, mapRotation, color, lineWidth, dashLength, kDefaultDashGapLength,
                                 withShadow, centerPoint, frame, radiusOrDefault(radius));
}

void UIDrawingUtils::drawLineWithAzimuthInContext(GraphicsContext& context, float azimuth, float mapRotation,
                                                const Color& color, float lineWidth, float dashLength,
                                                float dashGapLength, bool withShadow, Point centerPoint,
                                                const Rect& frame) {
    drawLineWithAzimuthInContext(context, azimuth, mapRotation, color, lineWidth, dashLength, dashGapLength,
                                 withShadow, centerPoint, frame, kDefaultRadius);
}

void UIDrawingUtils::drawLineWithAzimuthInContext(GraphicsContext& context, float azimuth, float mapRotation,
                                                const Color& color, float lineWidth, float dashLength,
                                                float dashGapLength, bool withShadow, Point centerPoint,
                                                const Rect& frame, double radius) {
    begin(context, color, lineWidth, dashLength, dashGapLength, withShadow);
    // Azimuth 0 points up the screen and 90 to the right; the map's rotation turns it back.
    const float phi = std::fmod(360.0f - (azimuth - mapRotation) + 90.0f, 360.0f);
    const float angle = phi * kDegToRad;
    const double endX = centerPoint.x + radius * static_cast<double>(std::cos(angle));
    const double endY = centerPoint.y - radius * static_cast<double>(std::sin(angle));
    drawClippendLine(context, centerPoint.x, centerPoint.y, endX, endY, 0, frame.size.width, 0, frame.size.height);
    finish(context, dashLength, withShadow);
}

// --- Tilted form -----------------------------------------------------------------------------------

void UIDrawingUtils::draw3DLineWithAzimuthInContext(GraphicsContext& context, float azimuth, float elevation,
                                                  const ModelViewMatrix& m, const Color& color, float lineWidth,
                                                  float dashLength, Point centerPoint, const Rect& frame) {
    draw3DLineWithAzimuthInContext(context, azimuth, elevation, m, color, lineWidth, dashLength, kDefaultDashGapLength,
                                   true, centerPoint, frame, kDefaultRadius);
}

void UIDrawingUtils::draw3DLineWithAzimuthInContext(GraphicsContext& context, float azimuth, float elevation,
                                                  const ModelViewMatrix& m, const Color& color, float lineWidth,
                                                  float dashLength, Point centerPoint, const Rect& frame,
                                                  double radius) {
    draw3DLineWithAzimuthInContext(context, azimuth, elevation, m, color, lineWidth, dashLength, kDefaultDashGapLength,
                                   true, centerPoint, frame, radiusOrDefault(radius));
}

void UIDrawingUtils::draw3DLineWithAzimuthInContext(GraphicsContext& context, float azimuth, float elevation,
                                                  const ModelViewMatrix& m, const Color& color, float lineWidth,
                                                  float dashLength, bool withShadow, Point centerPoint,
                                                  const Rect& frame) {
    draw3DLineWithAzimuthInContext(context, azimuth, elevation, m, color, lineWidth, dashLength, kDefaultDashGapLength,
                                   withShadow, centerPoint, frame, kDefaultRadius);
}

void UIDrawingUtils::draw3DLineWithAzimuthInContext(GraphicsContext& context, float azimuth, float elevation,
                                                  const ModelViewMatrix& m, const Color& color, float lineWidth,
                                                  float dashLength, bool withShadow, Point centerPoint,
                                                  const Rect& frame, double radius) {
    draw3DLineWithAzimuthInContext(context, azimuth, elevation, m, color, lineWidth, dashLength, kDefaultDashGapLength,
                                   withShadow, centerPoint, frame, radiusOrDefault(radius));
}

void UIDrawingUtils::draw3DLineWithAzimuthInContext(GraphicsContext& context, float azimuth, float elevation,
                                                  const ModelViewMatrix& m, const Color& color, float lineWidth,
                                                  float dashLength, float dashGapLength, bool withShadow,
                                                  Point centerPoint, const Rect& frame) {
    draw3DLineWithAzimuthInContext(context, azimuth, elevation, m, color, lineWidth, dashLength, dashGapLength,
                                   withShadow, centerPoint, frame, kDefaultRadius);
}

void UIDrawingUtils::draw3DLineWithAzimuthInContext(GraphicsContext& context, float azimuth, float elevation,
                                                  const ModelViewMatrix& m, const Color& color, float lineWidth,
                                                  float dashLength, float dashGapLength, bool withShadow,
                                                  Point centerPoint, const Rect& frame, double radius) {
    begin(context, color, lineWidth, dashLength, dashGapLength, withShadow);
    const float r = static_cast<float>(radius);
    const float a = (azimuth - 90.0f) * kDegToRad;
    const float e = elevation * kDegToRad;
    const float v0 = r * std::cos(a) * std::cos(e);
    const float v1 = r * std::sin(a) * std::cos(e);
    const float v2 = r * std::sin(e);
    // The fourth component is 0: the matrix's translation does not count; no perspective division.
    const float x = m[0][0] * v0 + m[1][0] * v1 + m[2][0] * v2;
    const float y = m[0][1] * v0 + m[1][1] * v1 + m[2][1] * v2;
    drawClippendLine(context, centerPoint.x, centerPoint.y, centerPoint.x + x, centerPoint.y + y, 0,
                     frame.size.width, 0, frame.size.height);
    finish(context, dashLength, withShadow);
}

}  // namespace skyvela
