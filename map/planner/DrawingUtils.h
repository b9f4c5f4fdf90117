#pragma once
// Straight lines of the overlay: from a centre point toward an azimuth on a flat map, or toward an
// azimuth and elevation through a tilted map's matrix; all clipped to a frame.
#include <array>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

namespace platform { class GraphicsContext; }

namespace skyvela {

class DrawingUtils {
public:
    static constexpr double kFarAway = 1e9;

    // Shadow (black 0.65, offset 0.5, blur 0.5), round caps, dash [dash, 10] when dash > 0; from c
    // to c + (r cos a, -r sin a), a = (360 - (azimuth - mapRotation) + 90) mod 360 degrees; r 0
    // means far away.
    static void drawLineWithAzimuthInContext(platform::GraphicsContext& ctx, double azimuth, double mapRotation,
                                             const platform::Color& color, double lineWidth, double dashLength,
                                             platform::Point centerPoint, platform::Rect frame, double radius,
                                             bool withShadow = true);
    // Through the first three columns of the 4 x 4 column-major matrix, without perspective.
    static void draw3DLineWithAzimuthInContext(platform::GraphicsContext& ctx, double azimuth, double elevation,
                                               const std::array<float, 16>& modelViewMatrix,
                                               const platform::Color& color, double lineWidth, double dashLength,
                                               platform::Point centerPoint, platform::Rect frame, double radius,
                                               bool withShadow = true);
    // Liang–Barsky clip to the rectangle; the clipped ends cut to whole points are stroked.
    static void drawClippendLine(platform::GraphicsContext& ctx, double x0, double y0, double x1, double y1,
                                 double xMin, double xMax, double yMin, double yMax);
    // The clipped segment, none when it misses the rectangle.
    static bool clipSegment(double& x0, double& y0, double& x1, double& y1, double xMin, double xMax, double yMin,
                            double yMax);
};

}  // namespace skyvela
