// Stamped markers against the same markers drawn directly, pixel by pixel.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "map/planner/DrawingUtils.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/RecordingGraphicsContext.h"

using namespace skyvela;
using platform::BitmapContext;
using platform::Color;
using platform::Rect;

namespace {

// A frame with something under the markers: stripes of two colours over white.
std::unique_ptr<BitmapContext> backdrop(double scale, bool dark = false) {
    auto bc = BitmapContext::create({120, 90}, scale, true, dark);
    for (int i = 0; i < 12; ++i) {
        bc->setFillColor(i % 2 ? Color(0.1, 0.5, 0.3, 1) : Color(0.8, 0.7, 0.2, 0.6));
        bc->fillRect({i * 10.0 + 0.3, 0, 5, 90});
    }
    return bc;
}

std::vector<unsigned char> pixels(BitmapContext& bc) {
    cairo_surface_t* s = cairo_get_target(bc.cairo());
    cairo_surface_flush(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    return {d, d + static_cast<std::size_t>(cairo_image_surface_get_stride(s)) * cairo_image_surface_get_height(s)};
}

int largestDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int most = a.size() == b.size() ? 0 : 256;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

void drawDirectly(platform::GraphicsContext& ctx, const Rect& r, const Color& c,
                  const std::optional<MarkerStamps::Shadow>& shadow) {
    if (shadow) ctx.setShadow(shadow->offset, shadow->blur, shadow->color);
    ctx.setFillColor(c);
    ctx.fillEllipse(r);
    ctx.clearShadow();
}

const MarkerStamps::Shadow kHard{{0.5, 0.5}, 0.5, Color(0, 0, 0, 0.4)};
const MarkerStamps::Shadow kRaised{{1, 1}, 0.5, Color(0, 0, 0, 0.4)};
const MarkerStamps::Shadow kSoft{{1, 2}, 3, Color(0.2, 0, 0, 0.6)};

}  // namespace

TEST(MarkerStamps, StampsShowTheMarkerDrawnAtTheNearestQuarterPixel) {
    struct Case {
        const char* name;
        double scale;
        Rect rect;
        Color color;
        double alpha;
        std::optional<MarkerStamps::Shadow> shadow;
        bool dark = false;
    };
    const std::vector<Case> cases = {
        {"hour mark on the quarter grid", 3, {10 + 1.0 / 12, 10, 8, 8}, Color(1, 0.8, 0.1, 1), 1, kHard},
        {"hour mark between quarters", 3, {20.137, 11.71, 8, 8}, Color(1, 0.8, 0.1, 1), 1, kHard},
        {"translucent dot", 3, {30.41, 20.05, 5.2, 5.2}, Color(0.9, 0.9, 1, 0.35), 1, std::nullopt},
        {"raised marker, faded", 2, {12.3, 8.9, 14, 14}, Color(0.3, 0.6, 1, 0.7), 0.5, kRaised},
        {"blurred shadow", 2, {50.05, 40.6, 10, 6}, Color(0.2, 1, 0.4, 1), 1, kSoft},
        {"dark appearance colour", 1, {40.6, 25.2, 9, 9}, Color::dynamic(Color(0, 0, 0), Color(1, 1, 1)), 1, kHard, true},
    };
    for (const auto& c : cases) {
        MarkerStamps stamps;
        const auto stamped = [&] {
            auto bc = backdrop(c.scale, c.dark);
            bc->setAlpha(c.alpha);
            stamps.fillEllipse(*bc, c.rect, c.color, c.shadow);
            return pixels(*bc);
        };
        const auto first = stamped(), again = stamped();
        EXPECT_EQ(stamps.size(), 1u) << c.name;
        EXPECT_TRUE(first == again) << c.name << ": the kept stamp draws as the new one";

        // Directly, moved to the quarter pixel the stamp stands on.
        const double cx = c.rect.midX() * c.scale, cy = c.rect.midY() * c.scale;
        const double dx = (std::round(cx * 4) / 4 - cx) / c.scale, dy = (std::round(cy * 4) / 4 - cy) / c.scale;
        EXPECT_LE(std::hypot(dx, dy) * c.scale, std::hypot(0.125, 0.125) + 1e-9) << c.name;
        auto direct = backdrop(c.scale, c.dark);
        direct->setAlpha(c.alpha);
        drawDirectly(*direct, c.rect.offsetBy(dx, dy), c.color, c.shadow);
        // Laying one picture over the frame rounds a little differently from two paints in turn.
        EXPECT_LE(largestDifference(first, pixels(*direct)), 2) << c.name;
    }
}

TEST(MarkerStamps, WhatCannotBeStampedIsDrawnDirectly) {
    struct Case {
        const char* name;
        std::function<void(platform::GraphicsContext&)> setUp;
        Rect rect;
    };
    const std::vector<Case> cases = {
        {"turned", [](platform::GraphicsContext& ctx) { ctx.rotate(0.3); }, {20.3, 5.1, 8, 8}},
        {"stretched", [](platform::GraphicsContext& ctx) { ctx.scale(1, 1.5); }, {20.3, 5.1, 8, 8}},
        {"copy blend", [](platform::GraphicsContext& ctx) { ctx.setBlendMode(platform::BlendMode::Copy); },
         {20.3, 5.1, 8, 8}},
        {"too large", [](platform::GraphicsContext&) {}, {2.3, 1.1, 50, 36}},
        {"across the frame's edge", [](platform::GraphicsContext&) {}, {-2.2, 85.3, 8, 8}},
        {"across the clip's edge", [](platform::GraphicsContext& ctx) { ctx.clipToRect({0, 0, 25, 90}); },
         {20.3, 5.1, 8, 8}},
        {"empty", [](platform::GraphicsContext&) {}, {2.3, 1.1, 0, 8}},
    };
    for (const auto& c : cases) {
        MarkerStamps stamps;
        auto a = backdrop(3), b = backdrop(3);
        c.setUp(*a);
        c.setUp(*b);
        stamps.fillEllipse(*a, c.rect, Color(1, 0.5, 0, 0.8), kHard);
        drawDirectly(*b, c.rect, Color(1, 0.5, 0, 0.8), kHard);
        EXPECT_TRUE(pixels(*a) == pixels(*b)) << c.name;
        EXPECT_EQ(stamps.size(), 0u) << c.name;
    }
    // A context that notes its paints notes the marker and its shadow as drawn directly.
    MarkerStamps stamps;
    auto rec = platform::RecordingGraphicsContext::create({60, 40});
    stamps.fillEllipse(*rec, {10, 10, 8, 8}, Color(1, 0.5, 0, 1), std::nullopt);
    ASSERT_EQ(rec->paints().size(), 1u);
    EXPECT_EQ(rec->paints()[0].kind, platform::RecordedPaint::Kind::Fill);
    EXPECT_EQ(rec->paints()[0].bounds, Rect(10, 10, 8, 8));
    EXPECT_EQ(stamps.size(), 0u);
}

TEST(MarkerStamps, OneStampPerLookAndQuarterPixelKeptWhileUsed) {
    MarkerStamps stamps;
    auto bc = backdrop(3);
    const Color yellow(1, 0.8, 0.1, 1);
    // Whole device pixels apart: one stamp; a third of a point (a pixel) over as well.
    for (double x : {35.0, 36.0, 40.0, 40 + 1.0 / 3}) stamps.fillEllipse(*bc, {x, 35, 8, 8}, yellow, kHard);
    EXPECT_EQ(stamps.size(), 1u);
    stamps.fillEllipse(*bc, {35 + 0.25 / 3, 35, 8, 8}, yellow, kHard);  // a quarter pixel over
    stamps.fillEllipse(*bc, {35, 35, 8, 8}, Color(0.2, 0.2, 1, 1), kHard);  // another colour
    stamps.fillEllipse(*bc, {35, 35, 8, 8}, yellow, std::nullopt);        // without a shadow
    bc->setAlpha(0.5);
    stamps.fillEllipse(*bc, {35, 35, 8, 8}, yellow, kHard);  // fainter
    EXPECT_EQ(stamps.size(), 5u);
    stamps.endFrame();
    EXPECT_EQ(stamps.size(), 5u);
    stamps.fillEllipse(*bc, {35, 35, 8, 8}, yellow, kHard);
    stamps.endFrame();
    EXPECT_EQ(stamps.size(), 1u) << "only the look drawn in the last frame is kept";
}
