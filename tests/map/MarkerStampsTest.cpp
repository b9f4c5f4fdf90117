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
    // The third argument starts the frame opaque white. Stamping and direct drawing then both
    // blend with the same solid pixels, and the stripes let a wrong alpha or a replaced background
    // show up in the comparison.
    auto bc = BitmapContext::create({120, 90}, scale, true, dark);
    for (int i = 0; i < 12; ++i) {
        bc->setFillColor(i % 2 ? Color(0.1, 0.5, 0.3, 1) : Color(0.8, 0.7, 0.2, 0.6));
        // The 0.3 keeps the stripe edges off whole pixels at scales 1, 2 and 3 (0.3, 0.6 and 0.9
        // of a pixel), so markers also cross partly covered columns. The last stripe ends at 115.3
        // of 120.
        bc->fillRect({i * 10.0 + 0.3, 0, 5, 90});
    }
    return bc;
}

// Returns a copy, so the bytes stay valid after the context is gone. The flush must come before
// the data is read, since cairo may still hold pending drawing. Rows are taken with their full
// stride, padding included.
std::vector<unsigned char> pixels(BitmapContext& bc) {
    cairo_surface_t* s = cairo_get_target(bc.cairo());
    cairo_surface_flush(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    return {d, d + static_cast<std::size_t>(cairo_image_surface_get_stride(s)) * cairo_image_surface_get_height(s)};
}

int largestDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    // Two bytes differ by 255 at most, so 256 for frames of unequal size fails whatever limit a
    // test sets.
    int most = a.size() == b.size() ? 0 : 256;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

void drawDirectly(platform::GraphicsContext& ctx, const Rect& r, const Color& c,
                  const std::optional<MarkerStamps::Shadow>& shadow) {
    // The shadow has to be set before the fill that casts it. It is cleared afterwards, so the
    // context is handed back without one.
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
    // The first case has its centre at x = 14.0833 points, 42.25 pixels at scale 3, so it needs no
    // move. The second lies at 72.411 pixels and goes to 72.5.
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
        // The backdrop is new on each call while the stamps are captured by reference, so the
        // second call meets the stamp the first one left behind.
        const auto stamped = [&] {
            auto bc = backdrop(c.scale, c.dark);
            // Set after the backdrop is painted, so that the marker fades and the stripes do not.
            bc->setAlpha(c.alpha);
            stamps.fillEllipse(*bc, c.rect, c.color, c.shadow);
            return pixels(*bc);
        };
        const auto first = stamped(), again = stamped();
        EXPECT_EQ(stamps.size(), 1u) << c.name;
        EXPECT_TRUE(first == again) << c.name << ": the kept stamp draws as the new one";

        // Directly, moved to the quarter pixel the stamp stands on.
        const double cx = c.rect.midX() * c.scale, cy = c.rect.midY() * c.scale;
        // The centre is snapped in device pixels and the move turned back into points. For x =
        // 24.137 at scale 3: 72.411 * 4 = 289.644, rounded 290, so 72.5 pixels and a move of 0.089
        // / 3 = 0.03 points.
        const double dx = (std::round(cx * 4) / 4 - cx) / c.scale, dy = (std::round(cy * 4) / 4 - cy) / c.scale;
        // Rounding to quarters moves each axis by an eighth of a pixel at most, about 0.177 along
        // the diagonal. The 1e-9 allows for floating-point error.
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
    // The last positions matter: the frame's edge case spans x from -2.2 and y to 93.3 on a frame
    // 90 high, and the clip at x = 25 cuts a marker reaching from 20.3 to 28.3.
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
        // The state is changed after the stripes are painted, and in the same way on both frames,
        // so it affects the marker alone.
        c.setUp(*a);
        c.setUp(*b);
        stamps.fillEllipse(*a, c.rect, Color(1, 0.5, 0, 0.8), kHard);
        drawDirectly(*b, c.rect, Color(1, 0.5, 0, 0.8), kHard);
        // No rounding allowance here, unlike the stamped comparison: a marker drawn directly must
        // give the very same bytes.
        EXPECT_TRUE(pixels(*a) == pixels(*b)) << c.name;
        EXPECT_EQ(stamps.size(), 0u) << c.name;
    }
    // A context that notes its paints notes the marker and its shadow as drawn directly.
    MarkerStamps stamps;
    auto rec = platform::RecordingGraphicsContext::create({60, 40});
    stamps.fillEllipse(*rec, {10, 10, 8, 8}, Color(1, 0.5, 0, 1), std::nullopt);
    // Stops the test on an empty list, because the first paint is read next. With no shadow
    // passed, one fill is expected, with the rectangle's own bounds.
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
    // The centres fall at 117, 120, 132 and 133 device pixels, so their fraction is the same and
    // one stamp serves the four.
    EXPECT_EQ(stamps.size(), 1u);
    stamps.fillEllipse(*bc, {35 + 0.25 / 3, 35, 8, 8}, yellow, kHard);  // a quarter pixel over
    stamps.fillEllipse(*bc, {35, 35, 8, 8}, Color(0.2, 0.2, 1, 1), kHard);  // another colour
    stamps.fillEllipse(*bc, {35, 35, 8, 8}, yellow, std::nullopt);        // without a shadow
    // The alpha stays at 0.5 for the rest of the test, so the marker drawn after the first
    // endFrame repeats this fainter look and adds no stamp.
    bc->setAlpha(0.5);
    stamps.fillEllipse(*bc, {35, 35, 8, 8}, yellow, kHard);  // fainter
    EXPECT_EQ(stamps.size(), 5u);
    // The five looks were drawn since the start, so ending this frame drops none. The next frame
    // draws a single look, and its end drops the other four.
    stamps.endFrame();
    EXPECT_EQ(stamps.size(), 5u);
    stamps.fillEllipse(*bc, {35, 35, 8, 8}, yellow, kHard);
    stamps.endFrame();
    EXPECT_EQ(stamps.size(), 1u) << "only the look drawn in the last frame is kept";
}

namespace {

// Nine grid rings as the planner draws them directly: one stroke of full turns from each east point.
void strokeRingsDirectly(platform::GraphicsContext& ctx, platform::Point c, const std::vector<double>& radii) {
    // Colour and width must match what the test passes to strokeRings, or the comparison means
    // nothing.
    ctx.setStrokeColor(Color(1, 1, 1, 0.4));
    ctx.setLineWidth(1);
    // One path for the nine rings: for R = 38 the outer two are 0.58 points apart, less than the
    // line width, and separate translucent strokes would paint their overlap twice.
    ctx.beginPath();
    for (double r : radii) {
        // Starts a new subpath, so no line joins this ring to the one before.
        ctx.moveTo({c.x + r, c.y});
        ctx.addArc(c, r, 0, 2 * M_PI, true);
    }
    ctx.strokePath();
}

std::vector<double> gridRadii(double R) {
    std::vector<double> radii;
    // For R = 38 the radii run from 38 down to 6.6, crowded at the outside and about 6.4 apart at
    // the centre.
    for (int k = 0; k <= 8; ++k) radii.push_back(R * std::cos(10.0 * k * M_PI / 180));
    return radii;
}

}  // namespace

TEST(RingStamp, RingsShowAsDrawnAtTheNearestHalfPixelAndKeepOneMaskPerHalfPixel) {
    struct Case {
        const char* name;
        double scale;
        platform::Point center;
        double R;
        double alpha;
        bool dark;
    };
    // Rings cut by the frame's edges still go through the mask, whereas a marker across the edge
    // is drawn directly.
    const std::vector<Case> cases = {
        {"centred, whole pixels", 3, {60, 45}, 38, 1, false},
        {"between half pixels", 3, {60.13, 44.71}, 38, 1, false},
        {"cut by the frame's edges", 2, {10.4, 80.2}, 50, 1, false},
        {"faded, dark", 1, {70.6, 30.3}, 25, 0.5, true},
    };
    for (const auto& c : cases) {
        RingStamp rings;
        const auto radii = gridRadii(c.R);
        const auto stamped = [&] {
            auto bc = backdrop(c.scale, c.dark);
            bc->setAlpha(c.alpha);
            EXPECT_TRUE(rings.strokeRings(*bc, c.center, radii, 1, Color(1, 1, 1, 0.4))) << c.name;
            return pixels(*bc);
        };
        const auto first = stamped(), again = stamped();
        EXPECT_EQ(rings.masks(), 1u) << c.name;
        EXPECT_TRUE(first == again) << c.name << ": the kept mask draws as the new one";
        const double cx = c.center.x * c.scale, cy = c.center.y * c.scale;
        // Half-pixel snapping of the centre: 60.13 * 3 = 180.39 goes to 180.5 pixels, and 44.71 *
        // 3 = 134.13 goes to 134.
        const platform::Point snapped{std::round(cx * 2) / 2 / c.scale, std::round(cy * 2) / 2 / c.scale};
        auto direct = backdrop(c.scale, c.dark);
        direct->setAlpha(c.alpha);
        strokeRingsDirectly(*direct, snapped, radii);
        EXPECT_LE(largestDifference(first, pixels(*direct)), 1) << c.name;
    }

    // Panning: whole pixels share a mask, each half-pixel position gets one of its own (four at
    // most); other radii start afresh.
    RingStamp rings;
    auto bc = backdrop(2);
    const auto radii = gridRadii(30);
    // At scale 2 these x positions are 80, 82, 91, 80.5 and 81.5 pixels: whole or half, with y
    // whole, hence two masks.
    for (double x : {40.0, 41.0, 45.5, 40.25, 40.75}) rings.strokeRings(*bc, {x, 40}, radii, 1, Color(1, 1, 1, 0.4));
    EXPECT_EQ(rings.masks(), 2u);
    // Now y lies at 80.5 pixels, which adds the two remaining combinations of whole and half.
    for (double x : {40.25, 40.0}) rings.strokeRings(*bc, {x, 40.25}, radii, 1, Color(1, 1, 1, 0.4));
    EXPECT_EQ(rings.masks(), 4u);
    // Changed radii drop the four kept masks, so the count falls to one instead of rising to five.
    rings.strokeRings(*bc, {40, 40}, gridRadii(31), 1, Color(1, 1, 1, 0.4));
    EXPECT_EQ(rings.masks(), 1u);
}

TEST(RingStamp, ContextsThatCannotTakeTheMaskAreLeftToDirectDrawing) {
    const std::vector<std::pair<const char*, std::function<void(platform::GraphicsContext&)>>> cases = {
        {"turned", [](platform::GraphicsContext& ctx) { ctx.rotate(0.3); }},
        {"stretched", [](platform::GraphicsContext& ctx) { ctx.scale(1, 1.5); }},
        {"copy blend", [](platform::GraphicsContext& ctx) { ctx.setBlendMode(platform::BlendMode::Copy); }},
        {"shadow", [](platform::GraphicsContext& ctx) { ctx.setShadow({1, 1}, 1, Color(0, 0, 0, 0.5)); }},
    };
    for (const auto& [name, setUp] : cases) {
        RingStamp rings;
        auto bc = backdrop(3);
        setUp(*bc);
        const auto before = pixels(*bc);
        // On false the caller has to draw the rings itself. Nothing may be painted before that
        // answer, or the translucent rings would be laid down twice.
        EXPECT_FALSE(rings.strokeRings(*bc, {50, 40}, gridRadii(30), 1, Color(1, 1, 1, 0.4))) << name;
        EXPECT_TRUE(pixels(*bc) == before) << name << ": nothing drawn";
        EXPECT_EQ(rings.masks(), 0u) << name;
    }
    RingStamp rings;
    auto rec = platform::RecordingGraphicsContext::create({60, 40});
    EXPECT_FALSE(rings.strokeRings(*rec, {30, 20}, gridRadii(10), 1, Color(1, 1, 1, 0.4)));
    EXPECT_TRUE(rec->paints().empty());
}
