// Layers drawn and laid over their target in strips on several threads must give the pixels of
// the same layer drawn in one piece, on every kind of target, transform and clip, and fall back
// to drawing in one piece where strips cannot be used.
#include <gtest/gtest.h>

#include <cairo.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ParallelStrips.h"
#include "platform/graphics/RecordingGraphicsContext.h"

using namespace platform;

namespace {

std::vector<unsigned char> stripPixelsOf(GraphicsContext& ctx) {
    cairo_surface_t* s = cairo_get_target(ctx.cairo());
    cairo_surface_flush(s);
    const auto* data = cairo_image_surface_get_data(s);
    return {data, data + static_cast<std::size_t>(cairo_image_surface_get_stride(s)) *
                             static_cast<std::size_t>(cairo_image_surface_get_height(s))};
}

struct Overrides {
    explicit Overrides(std::optional<int> rows) { setStripRowsOverride(rows); }
    ~Overrides() {
        setStripRowsOverride(std::nullopt);
        setStripDrawingEnabled(true);
    }
};

// What a layer draws. Each relies on the state it starts with (alpha, line width, dash).
using Draw = void (*)(GraphicsContext&);

// Bands that replace one another, the first a frame around a cleared oval, like the light layer.
void bands(GraphicsContext& g) {
    for (int L = 0; L < 5; ++L) {
        g.setBlendMode(BlendMode::Copy);
        g.setFillColor(Color(0.15 * L, 0.3, 0.8 - 0.12 * L, 0.4));
        if (L == 0) {
            g.fillRect({-5, -5, 310, 270});
            g.setBlendMode(BlendMode::Clear);
            g.setFillColor(Color::clearColor());
            g.fillEllipse({20, 30, 120, 90});
            continue;
        }
        g.setLineJoin(LineJoin::Round);
        g.beginPath();
        g.moveTo({-10, 300});
        for (int i = 0; i <= 31; ++i) g.addLineTo({i * 10.0, 60.0 + 40 * L + 25 * std::sin(i * 0.37 + L)});
        g.addLineTo({320, 300});
        g.closePath();
        g.fillPath();
    }
    g.setBlendMode(BlendMode::Normal);
}

void nothing(GraphicsContext&) {}

// A small shape in the middle: most rows and columns stay empty.
void islet(GraphicsContext& g) {
    g.setFillColor(Color(0.9, 0.2, 0.1, 0.6));
    g.fillEllipse({131.3, 101.7, 23.5, 17.25});
}

// Dashed strokes in the inherited width, dash and alpha, with a copy blend over a fill.
void strokes(GraphicsContext& g) {
    g.setFillColor(Color(0.2, 0.7, 0.2, 0.5));
    g.fillRect({40.5, 40.5, 200, 150});
    g.setBlendMode(BlendMode::Copy);
    g.setStrokeColor(Color(0.1, 0.1, 0.9, 0.7));
    g.strokeLine({0, 0}, {300, 260});
    g.strokeLine({300, 10}, {10, 250});
    g.setBlendMode(BlendMode::Normal);
}

struct Target {
    const char* name;
    double scale;
    bool opaque;     // RGB24
    bool backdrop;   // something drawn below the layer
    AffineTransform extra;
    std::optional<Rect> clipRect;
    bool ellipseClip;
    bool outerGroup;  // the layer drawn inside another layer
};

const Target kTargets[] = {
    {"plain", 1, false, false, AffineTransform::identity(), std::nullopt, false, false},
    {"3x over a backdrop", 3, false, true, AffineTransform::identity(), std::nullopt, false, false},
    {"opaque 2x", 2, true, true, AffineTransform::identity(), std::nullopt, false, false},
    {"moved and scaled", 3, false, true, AffineTransform{0.9, 0, 0, 1.1, 3.5, -7.25}, std::nullopt,
     false, false},
    {"pixel-aligned clip", 3, false, true, AffineTransform::identity(), Rect{20, 31, 250, 180}, false, false},
    {"clip between pixels", 3, false, true, AffineTransform::identity(), Rect{20.1, 31.05, 250, 180}, false, false},
    {"oval clip", 3, false, true, AffineTransform::identity(), std::nullopt, true, false},
    {"inside a clipped layer", 3, false, true, AffineTransform::identity(), Rect{10, 12, 200, 230}, false, true},
};

std::unique_ptr<BitmapContext> prepared(const Target& t) {
    auto ctx = BitmapContext::create({300, 260}, t.scale, t.opaque);
    if (t.backdrop) {
        ctx->setFillColor(Color(0.95, 0.85, 0.3, t.opaque ? 1 : 0.8));
        ctx->fillRect({0, 0, 150, 260});
    }
    ctx->concat(t.extra);
    if (t.clipRect) ctx->clipToRect(*t.clipRect);
    if (t.ellipseClip) ctx->clipToPath(Path::oval({10, 10, 280, 240}));
    if (t.outerGroup) ctx->beginTransparencyLayer();
    ctx->setAlpha(0.8);
    ctx->setLineWidth(3.5);
    ctx->setLineDash(2, {9, 4});
    return ctx;
}

void finish(const Target& t, GraphicsContext& ctx) {
    if (t.outerGroup) ctx.endTransparencyLayer();
}

}  // namespace

TEST(LayerStrips, StripsCoverEveryRowOnceWhateverTheSplit) {
    struct Case { int rows, minRows; std::optional<int> forced; } cases[] = {
        {0, 48, std::nullopt}, {1, 48, std::nullopt}, {95, 48, std::nullopt}, {2532, 48, std::nullopt},
        {2531, 1, std::nullopt}, {100, 48, 7}, {100, 48, 1}, {100, 48, 100}, {100, 48, 1000}};
    // Both ways of splitting: strips at least minRows tall, and strips of exactly minRows rows
    // (the last one shorter) where the work differs from row to row.
    for (const bool exact : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(exact ? "strips of " : "strips of at least ") + std::to_string(c.minRows) + " rows, " +
                         std::to_string(c.rows) + " rows");
            Overrides o(c.forced);
            std::vector<std::atomic<int>> seen(static_cast<std::size_t>(std::max(c.rows, 1)));
            std::atomic<int> strips{0}, offSize{0};
            const auto work = [&](int first, int end) {
                ASSERT_LT(first, end);
                if (c.forced) { EXPECT_LE(end - first, *c.forced); }
                if (exact && !c.forced && stripWorkerCount() > 0 && end < c.rows && end - first != c.minRows) ++offSize;
                ++strips;
                for (int y = first; y < end; ++y) ++seen[static_cast<std::size_t>(y)];
            };
            if (exact) runInStripsOf(c.rows, c.minRows, work);
            else runInStrips(c.rows, c.minRows, work);
            for (int y = 0; y < c.rows; ++y) ASSERT_EQ(seen[static_cast<std::size_t>(y)], 1) << c.rows << " row " << y;
            if (c.forced && c.rows > 0) { EXPECT_EQ(strips, (c.rows + *c.forced - 1) / *c.forced); }
            EXPECT_EQ(offSize, 0);
            if (exact && !c.forced && stripWorkerCount() > 0 && c.rows > 0) {
                EXPECT_EQ(strips, (c.rows + c.minRows - 1) / c.minRows);
            }
        }
    }
}

TEST(LayerStrips, NestedAndConcurrentRunsFinishEveryStrip) {
    // A run started from inside a strip, or from two threads at once, runs on the caller alone
    // when the workers are taken, and still covers every row.
    Overrides o(5);
    std::atomic<long> sum{0};
    const auto nested = [&] {
        runInStrips(60, 1, [&](int first, int end) {
            runInStrips(end - first, 1, [&](int a, int b) {
                for (int y = a; y < b; ++y) sum += first + y + 1;
            });
        });
    };
    std::thread other([&] { for (int i = 0; i < 20; ++i) nested(); });
    for (int i = 0; i < 20; ++i) nested();
    other.join();
    EXPECT_EQ(sum, 40L * (60 * 61 / 2));
}

TEST(LayerStrips, SamePixelsAsOnePieceOnEveryTarget) {
    const std::pair<const char*, Draw> draws[] = {{"bands", bands}, {"nothing", nothing}, {"islet", islet},
                                                  {"strokes", strokes}};
    for (std::optional<int> rows : {std::optional<int>(1), std::optional<int>(7), std::optional<int>()}) {
        Overrides o(rows);
        for (const auto& t : kTargets)
            for (const auto& [drawName, draw] : draws) {
                SCOPED_TRACE(std::string(t.name) + ", " + drawName + ", rows " + (rows ? std::to_string(*rows) : "auto"));
                auto reference = prepared(t);
                reference->beginTransparencyLayer();
                draw(*reference);
                reference->endTransparencyLayer();
                finish(t, *reference);

                auto fast = prepared(t);
                auto kept = fast->drawTransparencyLayer(draw, true);
                ASSERT_TRUE(kept);
                auto again = prepared(t);
                ASSERT_TRUE(again->paintLayerPicture(*kept));
                finish(t, *fast);
                finish(t, *again);
                auto unkept = prepared(t);
                EXPECT_EQ(unkept->drawTransparencyLayer(draw, false), nullptr);
                finish(t, *unkept);

                const auto want = stripPixelsOf(*reference);
                EXPECT_TRUE(stripPixelsOf(*fast) == want);
                EXPECT_TRUE(stripPixelsOf(*again) == want) << "kept picture painted again";
                EXPECT_TRUE(stripPixelsOf(*unkept) == want);
            }
    }
}

TEST(LayerStrips, DrawsInStripsOnlyWhereItCan) {
    // How many times the drawing runs tells strips (one run per strip) from one piece.
    Overrides o(10);
    std::atomic<int> runs{0};
    const auto count = [&](GraphicsContext& g) {
        ++runs;
        bands(g);
    };
    struct Case { const char* name; int target; bool strips; } cases[] = {
        {"no clip", 0, true}, {"pixel-aligned clip", 4, true}, {"inside a clipped layer", 7, true},
        {"clip between pixels", 5, false}, {"oval clip", 6, false}};
    for (const auto& c : cases) {
        auto ctx = prepared(kTargets[c.target]);
        runs = 0;
        ctx->drawTransparencyLayer(count, false);
        EXPECT_EQ(runs > 1, c.strips) << c.name << ": " << runs;
        finish(kTargets[c.target], *ctx);
    }
    const auto once = [&](GraphicsContext& ctx, const char* why) {
        runs = 0;
        ctx.drawTransparencyLayer(count, false);
        EXPECT_EQ(runs, 1) << why;
    };
    auto shadowed = BitmapContext::create({300, 260}, 3);
    shadowed->setShadow({2, 2}, 3, Color(0, 0, 0, 0.5));
    once(*shadowed, "a shadow spreads across strips");
    once(*BitmapContext::create({60, 40}, 2), "a small target");
    auto recording = RecordingGraphicsContext::create({300, 260});
    once(*recording, "a context that notes each paint");
    EXPECT_FALSE(recording->paints().empty());
    setStripDrawingEnabled(false);
    once(*BitmapContext::create({300, 260}, 3), "strips turned off");
}

TEST(LayerStrips, AKeptPictureFitsOnlyItsTransformAndClip) {
    Overrides o(16);
    auto ctx = BitmapContext::create({300, 260}, 3);
    auto kept = ctx->drawTransparencyLayer(bands, true);
    auto moved = BitmapContext::create({300, 260}, 3);
    moved->translate(1, 0);
    EXPECT_FALSE(moved->paintLayerPicture(*kept));
    auto clipped = BitmapContext::create({300, 260}, 3);
    clipped->clipToRect({0, 0, 200, 260});
    EXPECT_FALSE(clipped->paintLayerPicture(*kept));
    // On a target strips cannot use (another pixel format) it is laid over in one piece, with
    // the pixels of the layer drawn there directly.
    const auto target = [] {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB16_565, 900, 780);
        cairo_t* cr = cairo_create(s);
        cairo_surface_destroy(s);
        cairo_set_source_rgb(cr, 0.3, 0.6, 0.9);
        cairo_paint(cr);
        cairo_scale(cr, 3, 3);
        return cr;
    };
    cairo_t* a = target();
    cairo_t* b = target();
    {
        GraphicsContext painted(a), drawn(b);
        ASSERT_TRUE(painted.paintLayerPicture(*kept));
        drawn.beginTransparencyLayer();
        bands(drawn);
        drawn.endTransparencyLayer();
        EXPECT_TRUE(stripPixelsOf(painted) == stripPixelsOf(drawn));
    }
    cairo_destroy(a);
    cairo_destroy(b);
}
