#include <gtest/gtest.h>

#include <cairo-svg.h>
#include <cairo.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "platform/graphics/GraphicsContext.h"
#include "ui/DrawingUtils.h"

using namespace skyvela;
using platform::Color;
using platform::GraphicsContext;
using platform::Point;
using platform::Rect;

namespace {

struct Segment {
    double x0, y0, x1, y1;
};

// Draws into a vector surface and reads back the straight segments that were stroked.
std::vector<Segment> strokedSegments(const std::function<void(GraphicsContext&)>& draw) {
    std::string svg;
    auto write = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    cairo_surface_t* surface = cairo_svg_surface_create_for_stream(write, &svg, 200, 200);
    cairo_t* cr = cairo_create(surface);
    {
        GraphicsContext ctx(cr);
        draw(ctx);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    std::vector<Segment> out;
    std::regex path(R"(d="M ([-\d.e]+) ([-\d.e]+) L ([-\d.e]+) ([-\d.e]+) ")");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator(); ++it) {
        out.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
    }
    return out;
}

void expectSegment(const std::vector<Segment>& s, Point from, Point to, const std::string& what) {
    ASSERT_EQ(s.size(), 1u) << what;
    EXPECT_EQ(Point(s[0].x0, s[0].y0), from) << what;
    EXPECT_EQ(Point(s[0].x1, s[0].y1), to) << what;
}

}  // namespace

TEST(DrawingUtils, ClippedSegmentsKeepOnlyThePartInsideAndTruncateTheEnds) {
    struct Case {
        const char* what;
        double x0, y0, x1, y1;
        bool drawn;
        Point from, to;
    } cases[] = {
        {"wholly outside", 210, 10, 250, 90, false, {}, {}},
        {"crossing both edges", -50, 50, 250, 50, true, {0, 50}, {200, 50}},
        {"wholly inside", 10.9, 20, 150, 170.5, true, {10, 20}, {150, 170}},
        {"vertical left of the rectangle", -5, 10, -5, 150, false, {}, {}},
        {"vertical, clipped in y only", 30, -40, 30, 240, true, {30, 0}, {30, 200}},
        {"start slightly left of the edge", -0.5, 10, 100, 10, true, {0, 10}, {100, 10}},
    };
    for (const Case& c : cases) {
        auto s = strokedSegments([&](GraphicsContext& ctx) {
            UIDrawingUtils::drawClippendLine(ctx, c.x0, c.y0, c.x1, c.y1, 0, 200, 0, 200);
        });
        if (!c.drawn) {
            EXPECT_TRUE(s.empty()) << c.what;
        } else {
            expectSegment(s, c.from, c.to, c.what);
        }
    }
}

TEST(DrawingUtils, FlatLinesPointAlongTheAzimuthTurnedBackByTheMap) {
    const Rect frame{0, 0, 200, 200};
    struct Case {
        float azimuth, rotation;
        Point end;
    } cases[] = {
        {90, 0, {200, 100}}, {45, 0, {200, 0}}, {180, 0, {100, 200}}, {270, 0, {0, 100}},
        {0, 0, {99, 0}},  // the single-precision cosine of 90 degrees is a hair below zero
        {90, 90, {99, 0}},
    };
    for (const Case& c : cases) {
        auto s = strokedSegments([&](GraphicsContext& ctx) {
            UIDrawingUtils::drawLineWithAzimuthInContext(ctx, c.azimuth, c.rotation, Color::whiteColor(), 1, 0, false,
                                                       {100, 100}, frame);
        });
        expectSegment(s, {100, 100}, c.end, "azimuth " + std::to_string(c.azimuth));
    }
    // A radius: given to the full member it is used as it is; 0 elsewhere means "to the edge".
    auto shortLine = strokedSegments([&](GraphicsContext& ctx) {
        UIDrawingUtils::drawLineWithAzimuthInContext(ctx, 90, 0, Color::whiteColor(), 1, 0, 10, false, {100, 100}, frame,
                                                   30);
    });
    expectSegment(shortLine, {100, 100}, {130, 100}, "radius 30");
    auto zeroOptional = strokedSegments([&](GraphicsContext& ctx) {
        UIDrawingUtils::drawLineWithAzimuthInContext(ctx, 90, 0, Color::whiteColor(), 1, 0, false, {100, 100}, frame, 0);
    });
    expectSegment(zeroOptional, {100, 100}, {200, 100}, "optional radius 0");
    auto zeroFull = strokedSegments([&](GraphicsContext& ctx) {
        UIDrawingUtils::drawLineWithAzimuthInContext(ctx, 90, 0, Color::whiteColor(), 1, 0, 10, false, {300, 100}, frame,
                                                   0);
    });
    EXPECT_TRUE(zeroFull.empty()) << "a zero-length line outside the frame";
}

TEST(DrawingUtils, TiltedLinesGoThroughTheModelViewMatrix) {
    const Rect frame{0, 0, 200, 200};
    ModelViewMatrix identity{};
    for (int i = 0; i < 4; ++i) identity[i][i] = 1;
    auto flat = strokedSegments([&](GraphicsContext& ctx) {
        UIDrawingUtils::draw3DLineWithAzimuthInContext(ctx, 90, 0, identity, Color::whiteColor(), 1, 0, false,
                                                     {100, 100}, frame);
    });
    expectSegment(flat, {100, 100}, {200, 100}, "identity, elevation 0");
    // A matrix that swaps x and y and carries a translation, which must not count.
    ModelViewMatrix swap{};
    swap[0] = {0, 1, 0, 0};
    swap[1] = {1, 0, 0, 0};
    swap[2] = {0, 0, 1, 0};
    swap[3] = {500, 500, 0, 1};
    auto swapped = strokedSegments([&](GraphicsContext& ctx) {
        UIDrawingUtils::draw3DLineWithAzimuthInContext(ctx, 90, 0, swap, Color::whiteColor(), 1, 0, 10, false,
                                                     {100, 100}, frame, 40);
    });
    expectSegment(swapped, {100, 100}, {100, 140}, "x becomes y");
    // Raised by 60 degrees, the horizontal part is half as long.
    auto raised = strokedSegments([&](GraphicsContext& ctx) {
        UIDrawingUtils::draw3DLineWithAzimuthInContext(ctx, 90, 60, identity, Color::whiteColor(), 1, 0, 10, false,
                                                     {100, 100}, frame, 80);
    });
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_NEAR(raised[0].x1, 140, 1);
    EXPECT_EQ(raised[0].y1, 100);
}

TEST(DrawingUtils, ShadowAndDashAreClearedAfterTheLine) {
    auto ctx = platform::BitmapContext::create({200, 200}, 1);
    UIDrawingUtils::drawLineWithAzimuthInContext(*ctx, 90, 0, Color::whiteColor(), 2, 5, {100, 100}, {0, 0, 200, 200});
    EXPECT_EQ(cairo_get_dash_count(ctx->cairo()), 0);
    // A shadow still set would darken the pixels next to this square.
    ctx->setFillColor(Color::whiteColor());
    ctx->fillRect({20, 20, 20, 20});
    EXPECT_EQ(ctx->colorAt({41.5, 41.5}).alpha(), 0);
    EXPECT_GT(ctx->colorAt({150, 100}).alpha(), 0.5) << "the line itself was drawn";
    EXPECT_GT(ctx->colorAt({150.5, 101.2}).alpha(), 0) << "with its shadow below right";
}
