#pragma once
// Straight lines from a centre point in a compass direction, clipped to the drawing area: the
// map's azimuth lines, the line between the pins and the field-of-view directions. The flat
// form is for a map seen from straight above and turned by the map's rotation; the tilted form
// takes the map's 4 × 4 model-view matrix and an elevation angle.
//
// Angles are degrees (single precision). Every member without a radius uses 1e9 points, so the
// line always reaches the edge of the frame; a radius of 0 given to a member whose radius is
// optional also means 1e9. The full members (dash gap and radius given) use the radius as it is.
#include <array>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

namespace platform {
class GraphicsContext;
}

namespace skyvela {

// Four columns of four rows.
using ModelViewMatrix = std::array<std::array<float, 4>, 4>;

// Named apart from the map planner's DrawingUtils (map/planner): two classes of one name in one
// program break the one-definition rule.
struct UIDrawingUtils {
    static constexpr double kDefaultRadius = 1e9;
    static constexpr float kDefaultDashGapLength = 10;

    // Strokes the part of the segment (x0, y0)–(x1, y1) inside [xMin, xMax] × [yMin, yMax] with the
    // context's current stroke settings; the clipped end points are truncated to whole points.
    static void drawClippendLine(platform::GraphicsContext& context, double x0, double y0, double x1, double y1,
                                 double xMin, double xMax, double yMin, double yMax);

    // --- Flat form -------------------------------------------------------------------------------
    static void drawLineWithAzimuthInContext(platform::GraphicsContext& context, float azimuth, float mapRotation,
                                             const platform::Color& color, float lineWidth, float dashLength,
                                             platform::Point centerPoint, const platform::Rect& frame);
    static void drawLineWithAzimuthInContext(platform::GraphicsContext& context, float azimuth, float mapRotation,
                                             const platform::Color& color, float lineWidth, float dashLength,
                                             platform::Point centerPoint, const platform::Rect& frame, double radius);
    static void drawLineWithAzimuthInContext(platform::GraphicsContext& context, float azimuth, float mapRotation,
                                             const platform::Color& color, float lineWidth, float dashLength,
                                             bool withShadow, platform::Point centerPoint, const platform::Rect& frame);
    static void drawLineWithAzimuthInContext(platform::GraphicsContext& context, float azimuth, float mapRotation,
                                             const platform::Color& color, float lineWidth, float dashLength,
                                             bool withShadow, platform::Point centerPoint, const platform::Rect& frame,
                                             double radius);
    static void drawLineWithAzimuthInContext(platform::GraphicsContext& context, float azimuth, float mapRotation,
                                             const platform::Color& color, float lineWidth, float dashLength,
                                             float dashGapLength, bool withShadow, platform::Point centerPoint,
                                             const platform::Rect& frame);
    // The full member.
    static void drawLineWithAzimuthInContext(platform::GraphicsContext& context, float azimuth, float mapRotation,
                                             const platform::Color& color, float lineWidth, float dashLength,
                                             float dashGapLength, bool withShadow, platform::Point centerPoint,
                                             const platform::Rect& frame, double radius);

    // --- Tilted form -----------------------------------------------------------------------------
    static void draw3DLineWithAzimuthInContext(platform::GraphicsContext& context, float azimuth, float elevation,
                                               const ModelViewMatrix& modelViewMatrix, const platform::Color& color,
                                               float lineWidth, float dashLength, platform::Point centerPoint,
                                               const platform::Rect& frame);
    static void draw3DLineWithAzimuthInContext(platform::GraphicsContext& context, float azimuth, float elevation,
                                               const ModelViewMatrix& modelViewMatrix, const platform::Color& color,
                                               float lineWidth, float dashLength, platform::Point centerPoint,
                                               const platform::Rect& frame, double radius);
    static void draw3DLineWithAzimuthInContext(platform::GraphicsContext& context, float azimuth, float elevation,
                                               const ModelViewMatrix& modelViewMatrix, const platform::Color& color,
                                               float lineWidth, float dashLength, bool withShadow,
                                               platform::Point centerPoint, const platform::Rect& frame);
    static void draw3DLineWithAzimuthInContext(platform::GraphicsContext& context, float azimuth, float elevation,
                                               const ModelViewMatrix& modelViewMatrix, const platform::Color& color,
                                               float lineWidth, float dashLength, bool withShadow,
                                               platform::Point centerPoint, const platform::Rect& frame, double radius);
    static void draw3DLineWithAzimuthInContext(platform::GraphicsContext& context, float azimuth, float elevation,
                                               const ModelViewMatrix& modelViewMatrix, const platform::Color& color,
                                               float lineWidth, float dashLength, float dashGapLength, bool withShadow,
                                               platform::Point centerPoint, const platform::Rect& frame);
    // The full member.
    static void draw3DLineWithAzimuthInContext(platform::GraphicsContext& context, float azimuth, float elevation,
                                               const ModelViewMatrix& modelViewMatrix, const platform::Color& color,
                                               float lineWidth, float dashLength, float dashGapLength, bool withShadow,
                                               platform::Point centerPoint, const platform::Rect& frame, double radius);
};

}  // namespace skyvela
