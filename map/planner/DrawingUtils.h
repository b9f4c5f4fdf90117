#pragma once
// Straight lines of the overlay: from a centre point toward an azimuth on a flat map, or toward an
// azimuth and elevation through a tilted map's matrix; all clipped to a frame. Markers and grid
// rings kept as small pictures between frames.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {
class GraphicsContext;
class BitmapContext;
}  // namespace platform

namespace skyvela {

class OverlayDrawingUtils {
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
    // What a label and its shadow paint: the label's ink (`ink`, relative to its top-left `at`),
    // the ink moved by the shadow's offset, and a margin for glyph edges and the shadow's blur.
    static platform::Rect labelPaintArea(const platform::Rect& ink, platform::Point at, platform::Size shadowOffset,
                                         double shadowBlur);
    // The clipped segment, none when it misses the rectangle.
    static bool clipSegment(double& x0, double& y0, double& x1, double& y1, double xMin, double xMax, double yMin,
                            double yMax);
};

// Small filled ellipses drawn many times a frame (hour marks on paths, Milky Way dots, body
// markers), each with the same look: a look (size, colour, shadow, transparency, device scale)
// is drawn once per quarter-pixel position into a small picture that is then laid onto the
// frame. A marker so lands at most an eighth of a device pixel from where it would be drawn
// directly. Contexts that note their paints, transforms other than a scale and a move, other
// blend modes and large ellipses are drawn directly. Looks not used since the last endFrame are
// let go there.
class MarkerStamps {
public:
    struct Shadow {
        platform::Size offset;
        double blur;
        platform::Color color;
    };
    MarkerStamps();
    ~MarkerStamps();
    MarkerStamps(const MarkerStamps&) = delete;
    MarkerStamps& operator=(const MarkerStamps&) = delete;

    // As ctx.setShadow(shadow) (or none), ctx.setFillColor(color), ctx.fillEllipse(rect),
    // ctx.clearShadow(); the context's shadow must be clear.
    void fillEllipse(platform::GraphicsContext& ctx, const platform::Rect& rect, const platform::Color& color,
                     const std::optional<Shadow>& shadow);
    void endFrame();
    std::size_t size() const { return stamps_.size(); }

    // Largest stamp side in device pixels; larger ellipses are drawn directly.
    static constexpr int kMaxSide = 160;

private:
    struct Stamp;
    std::vector<std::unique_ptr<Stamp>> stamps_;
};

// Concentric rings (the planner's elevation grid) kept as coverage masks between frames: the
// rings move with the map but keep their radii while it pans, so they are rasterised once per
// radius set and half-pixel position and laid in the ring colour at the centre, moved to the
// nearest half device pixel.
class RingStamp {
public:
    RingStamp();
    ~RingStamp();
    RingStamp(const RingStamp&) = delete;
    RingStamp& operator=(const RingStamp&) = delete;

    // As ctx.setStrokeColor(color), ctx.setLineWidth(lineWidth) and one stroke of full circles of
    // `radii` about `center` (no dash, no shadow). False, with nothing drawn, when the context
    // cannot take the stamp (a recording context, a shadow, a rotated or stretched transform,
    // another blend mode): draw the rings directly then.
    bool strokeRings(platform::GraphicsContext& ctx, platform::Point center, const std::vector<double>& radii,
                     double lineWidth, const platform::Color& color);
    // Masks kept, one per half-pixel position met since the rings last changed (at most four).
    std::size_t masks() const;

    // Largest stamp side in device pixels; larger ring sets are drawn directly.
    static constexpr int kMaxSide = 4096;

private:
    void clear();
    std::vector<double> radii_;
    double lineWidth_ = 0, scale_ = 0, tolerance_ = 0;
    int half_ = 0, antialias_ = 0;
    std::array<cairo_surface_t*, 4> masks_{};  // by half-pixel position: x + 2 y
};

}  // namespace skyvela
