#include "planner/calculators/CompositionGridDrawer.h"

#include <cmath>
#include <numbers>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

namespace skyvela {

using platform::Point;
using platform::Rect;

namespace {

const platform::Color& gridColor() {
    static const platform::Color c(1, 1, 1, 0.5);
    return c;
}

void line(platform::GraphicsContext& ctx, Point a, Point b) {
    ctx.beginPath();
    ctx.moveTo(a);
    ctx.addLineTo(b);
    ctx.strokePath();
}

struct Edges {
    double x0, x1, y0, y1, w, h;
};

Edges edges(const Rect& r) { return {r.minX(), r.maxX(), r.minY(), r.maxY(), r.width(), r.height()}; }

// Sets up the line style shared by every line grid for the duration of the call.
template <class F> void withGridStyle(platform::GraphicsContext& ctx, F&& draw) {
    ctx.saveGState();
    ctx.setStrokeColor(gridColor());
    ctx.setLineWidth(GridDrawer::lineWidth);
    draw();
    ctx.restoreGState();
}

}  // namespace

Rect GridDrawer::rectWithAspectRatioInsideRect(platform::Size aspect, const Rect& bounds) {
    if (aspect.width <= 0 || aspect.height <= 0 || bounds.width() <= 0 || bounds.height() <= 0) return bounds;
    const double s = std::min(bounds.width() / aspect.width, bounds.height() / aspect.height);
    const double w = aspect.width * s, h = aspect.height * s;
    return Rect(bounds.minX() + (bounds.width() - w) / 2, bounds.minY() + (bounds.height() - h) / 2, w, h);
}

void GridDrawer::drawThirds(platform::GraphicsContext& ctx, const Rect& r) {
    const Edges e = edges(r);
    withGridStyle(ctx, [&] {
        line(ctx, {e.x0 + e.w / 3, e.y0}, {e.x0 + e.w / 3, e.y1});
        line(ctx, {e.x0 + 2 * e.w / 3, e.y0}, {e.x0 + 2 * e.w / 3, e.y1});
        line(ctx, {e.x0, e.y0 + e.h / 3}, {e.x1, e.y0 + e.h / 3});
        line(ctx, {e.x0, e.y0 + 2 * e.h / 3}, {e.x1, e.y0 + 2 * e.h / 3});
    });
}

void GridDrawer::drawDiagonals(platform::GraphicsContext& ctx, const Rect& r) {
    const Edges e = edges(r);
    withGridStyle(ctx, [&] {
        line(ctx, {e.x0, e.y0}, {e.x0 + e.h, e.y1});
        line(ctx, {e.x1, e.y0}, {e.x1 - e.h, e.y1});
        if (e.w != e.h) {
            line(ctx, {e.x0, e.y1}, {e.x0 + e.h, e.y0});
            line(ctx, {e.x1, e.y1}, {e.x1 - e.h, e.y0});
        }
    });
}

void GridDrawer::drawTriangles(platform::GraphicsContext& ctx, const Rect& r, int variant) {
    const Edges e = edges(r);
    if (e.w <= 0) return;
    const double theta = std::atan(e.h / e.w);
    const double u = e.h * std::sin(theta) * std::cos(theta);
    const double v = e.h * std::cos(theta) * std::cos(theta);
    withGridStyle(ctx, [&] {
        if (variant == 1) {
            line(ctx, {e.x0, e.y1}, {e.x1, e.y0});
            line(ctx, {e.x0, e.y0}, {e.x0 + u, e.y0 + v});
            line(ctx, {e.x1, e.y1}, {e.x1 - u, e.y1 - v});
        } else {
            line(ctx, {e.x0, e.y0}, {e.x1, e.y1});
            line(ctx, {e.x0, e.y1}, {e.x0 + u, e.y1 - v});
            line(ctx, {e.x1, e.y0}, {e.x1 - u, e.y0 + v});
        }
    });
}

void GridDrawer::drawGoldenRatio(platform::GraphicsContext& ctx, const Rect& r) {
    const Edges e = edges(r);
    withGridStyle(ctx, [&] {
        line(ctx, {e.x0 + e.w / goldenRatio, e.y0}, {e.x0 + e.w / goldenRatio, e.y1});
        line(ctx, {e.x0 + e.w - e.w / goldenRatio, e.y0}, {e.x0 + e.w - e.w / goldenRatio, e.y1});
        line(ctx, {e.x0, e.y0 + e.h / goldenRatio}, {e.x1, e.y0 + e.h / goldenRatio});
        line(ctx, {e.x0, e.y0 + e.h - e.h / goldenRatio}, {e.x1, e.y0 + e.h - e.h / goldenRatio});
    });
}

void GridDrawer::drawProportion(platform::GraphicsContext& ctx, const Rect& r, int variant, double a, double b) {
    const Edges e = edges(r);
    if (e.w <= 0 || e.h <= 0) return;
    const double ratio = e.w / e.h;
    const bool landscape = variant == 1 ? ratio > 1 : ratio < 1;
    const platform::Size aspect = landscape ? platform::Size{b, a} : platform::Size{a, b};
    const Rect framed = rectWithAspectRatioInsideRect(aspect, r);
    // A tolerance of a thousandth of a point keeps edges that coincide from being drawn twice.
    constexpr double kEps = 1e-3;
    withGridStyle(ctx, [&] {
        if (framed.width() < e.w - kEps) {
            line(ctx, {framed.minX(), e.y0}, {framed.minX(), e.y1});
            line(ctx, {framed.maxX(), e.y0}, {framed.maxX(), e.y1});
        } else if (framed.height() < e.h - kEps) {
            line(ctx, {e.x0, framed.minY()}, {e.x1, framed.minY()});
            line(ctx, {e.x0, framed.maxY()}, {e.x1, framed.maxY()});
        }
    });
}

void GridDrawer::drawGrid(GridType grid, platform::GraphicsContext& ctx, const Rect& rect) {
    switch (grid) {
    case GridType::none: return;
    case GridType::thirds: drawThirds(ctx, rect); return;
    case GridType::diagonal: drawDiagonals(ctx, rect); return;
    case GridType::triangle_1: drawTriangles(ctx, rect, 1); return;
    case GridType::triangle_2: drawTriangles(ctx, rect, 2); return;
    case GridType::golden_ratio: drawGoldenRatio(ctx, rect); return;
    default: break;
    }
    if (isProportion(grid)) {
        const GridProportion p = gridProportion(grid);
        drawProportion(ctx, rect, gridVariant(grid).number, p.shortSide, p.longSide);
    }
}

void GridDrawer::goldenSpiralArcs(int depth, platform::GraphicsContext& ctx, double s, double width) {
    ctx.beginPath();
    ctx.addArc({s, s}, s, -std::numbers::pi, -std::numbers::pi / 2, true);
    ctx.setLineWidth(width);
    ctx.strokePath();
    if (depth > 0) {
        ctx.saveGState();
        ctx.rotate(std::numbers::pi / 2);
        ctx.translate(0, -s * (1 / goldenRatio + 1));
        ctx.scale(1 / goldenRatio, 1 / goldenRatio);
        goldenSpiralArcs(depth - 1, ctx, s, width * (1 / goldenRatio + 1));
        ctx.restoreGState();
    }
}

std::shared_ptr<platform::Image> GridDrawer::goldenSpiralImage(int depth, double size) {
    const double s = size > 0 ? size : 1;
    auto ctx = platform::BitmapContext::create({goldenRatio * s, s}, 1.0);
    ctx->setStrokeColor(gridColor());
    goldenSpiralArcs(depth, *ctx, s, lineWidth + 0.5);
    return ctx->makeImage();
}

void GridDrawer::drawGoldenSpiral(GridType grid, platform::GraphicsContext& ctx, const platform::Image& image,
                                  const Rect& rect) {
    if (!isGoldenSpiral(grid)) return;
    constexpr double pi = std::numbers::pi;
    struct Orientation { double turn; bool mirrored; };
    static constexpr Orientation kOrientations[8] = {
        {0, true}, {pi, false}, {pi, true}, {0, false}, {pi / 2, false}, {3 * pi / 2, true}, {3 * pi / 2, false}, {pi / 2, true},
    };
    const Orientation o = kOrientations[gridVariant(grid).number - 1];
    ctx.saveGState();
    ctx.translate(rect.midX(), rect.midY());
    ctx.rotate(o.turn);
    if (o.mirrored) ctx.scale(1, -1);
    const bool quarter = std::fabs(std::sin(o.turn)) > 0.5;
    const double w = quarter ? rect.height() : rect.width();
    const double h = quarter ? rect.width() : rect.height();
    ctx.setBlendMode(platform::BlendMode::Normal);
    ctx.setAlpha(1);
    ctx.drawImage(image, Rect(-w / 2, -h / 2, w, h));
    ctx.restoreGState();
}

}  // namespace skyvela
