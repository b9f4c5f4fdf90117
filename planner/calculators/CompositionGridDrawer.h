#pragma once
// The geometry of the composition grids: thin white lines at half alpha, each stroked on its own,
// into a rectangle of a graphics context, and the golden spiral as a cached image drawn in one of
// eight orientations.
#include <memory>

#include "planner/calculators/CompositionGridType.h"
#include "platform/graphics/Geometry.h"

namespace platform {
class GraphicsContext;
class Image;
}  // namespace platform

namespace skyvela {

class GridDrawer {
public:
    static constexpr double goldenRatio = 1.618033988749895;
    static constexpr double lineWidth = 1;

    // The spiral of `depth` + 1 quarter arcs in an image of φ·size by size points (never null).
    static std::shared_ptr<platform::Image> goldenSpiralImage(int depth, double size);
    // The arcs themselves: the quarter circle of the left square, then the rest turned, moved and
    // shrunk by 1/φ, so every arc is drawn `lineWidth` wide.
    static void goldenSpiralArcs(int depth, platform::GraphicsContext& ctx, double size, double lineWidth);
    // The spiral image stretched over `rect` in the orientation of a golden-spiral grid; nothing
    // for other grids.
    static void drawGoldenSpiral(GridType grid, platform::GraphicsContext& ctx, const platform::Image& image,
                                 const platform::Rect& rect);
    // Every grid but none and the spirals.
    static void drawGrid(GridType grid, platform::GraphicsContext& ctx, const platform::Rect& rect);

    static void drawThirds(platform::GraphicsContext& ctx, const platform::Rect& rect);
    static void drawDiagonals(platform::GraphicsContext& ctx, const platform::Rect& rect);
    static void drawTriangles(platform::GraphicsContext& ctx, const platform::Rect& rect, int variant);
    static void drawGoldenRatio(platform::GraphicsContext& ctx, const platform::Rect& rect);
    static void drawProportion(platform::GraphicsContext& ctx, const platform::Rect& rect, int variant,
                               double shortSide, double longSide);

    // The largest rectangle of the proportion width ÷ height centred in `bounds`.
    static platform::Rect rectWithAspectRatioInsideRect(platform::Size aspect, const platform::Rect& bounds);
};

}  // namespace skyvela
