#pragma once
// Draws geodesic point lists over a map: lines (dash, gap, shadow), filled sectors between two
// lists, and outlines. Segments that leave the frame end a piece; segments that jump across the
// view (crossing x = 0 or y = 0 and far too long for the zoom) are left out.
#include "map/render/GeodesicCurveMapManager.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

namespace platform { class GraphicsContext; }

namespace skyvela {

class MapView;

class GeodesicCurveDrawer {
public:
    static void drawLineWithGeodeticCurveWithContext(platform::GraphicsContext& ctx, const GeodesicPositions& positions,
                                                     const MapView& mapView, const platform::Color& color, double lineWidth,
                                                     double dashLength, double frameWidth, double frameHeight);
    static void drawLineWithGeodeticCurveWithContext(platform::GraphicsContext& ctx, const GeodesicPositions& positions,
                                                     const MapView& mapView, const platform::Color& color, double lineWidth,
                                                     double dashLength, double dashGapLength, bool withShadow,
                                                     double frameWidth, double frameHeight,
                                                     bool stopPaintingWhenOutsideFrame);
    static void drawSectorWithContext(platform::GraphicsContext& ctx, const GeodesicPositions& firstSide,
                                      const GeodesicPositions& secondSide, const MapView& mapView,
                                      const platform::Color& color);
    static void drawCircleWithContext(platform::GraphicsContext& ctx, const GeodesicPositions& positions,
                                      const MapView& mapView, const platform::Color& color, double frameWidth,
                                      double frameHeight);

    // Whether the segment p–q (ends cut to whole points) meets [0, W] × [0, H] (Liang–Barsky).
    static bool segmentMeetsFrame(platform::Point p, platform::Point q, double w, double h);
    // Whether the segment jumps across the view at this zoom (integer part, 4 below 5).
    static bool segmentJumps(platform::Point p, platform::Point q, int zoom);
};

}  // namespace skyvela
