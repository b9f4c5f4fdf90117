// The kept base map picture: frames copied from it match a fresh drawing (pans of whole device
// pixels; up to the few levels on line edges described at expectAlike), sit at most half a device
// pixel off otherwise, and the picture is drawn again whenever what it shows would change.
#include "platform/map/BaseMapCache.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/map/MapEngineView.h"
#include "platform/ui/Application.h"
#include "platform/ui/TestWindow.h"

using namespace platform;

namespace {

constexpr Size kView{120, 90};

// Pixels of a context's target, row by row (stride padding left out).
std::vector<std::uint32_t> pixels(GraphicsContext& ctx) {
    cairo_surface_t* s = cairo_get_target(ctx.cairo());
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) std::memcpy(&out[static_cast<std::size_t>(y) * w], data + y * stride, w * 4u);
    return out;
}

// How two frames differ: pixels that differ at all, and the largest difference of a channel.
struct Difference {
    int pixels = 0, worst = 0;
};
Difference compare(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    Difference d;
    if (a.size() != b.size()) return {-1, 255};
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        ++d.pixels;
        for (int k = 0; k < 32; k += 8)
            d.worst = std::max(d.worst, std::abs(int((a[i] >> k) & 255) - int((b[i] >> k) & 255)));
    }
    return d;
}

// A frame from the kept picture against a fresh drawing of the same camera. The base map's own
// drawing is not exactly alike under a pan either (lines are cut where they leave the view, and
// their edges fall on other sub-pixel samples): two fresh drawings of a map panned by whole
// pixels differ by a level or two on a few edge pixels. The picture is drawn for a larger area,
// so its line edges may differ a little more: a few levels (more with the coarse edges of a
// move), on a small share of the pixels, never a shifted or missing feature.
void expectAlike(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, bool fast) {
    Difference d = compare(a, b);
    EXPECT_GE(d.pixels, 0);
    EXPECT_LE(d.pixels, static_cast<int>(a.size() / 100)) << "pixels that differ";
    EXPECT_LE(d.worst, fast ? 32 : 8) << "largest difference";
}

// The camera moved so that the map slides by (dx, dy) device pixels.
MapCamera panned(const MapCamera& c, double dxPixels, double dyPixels, double scale) {
    MapCamera out = c;
    out.center.x -= dxPixels / scale / scaleForZoom(c.zoom);
    out.center.y -= dyPixels / scale / scaleForZoom(c.zoom);
    return out;
}

struct Frame {
    std::unique_ptr<BitmapContext> ctx;
    std::vector<std::uint32_t> px;
};

Frame fresh(const BaseMap& map, const MapViewport& vp, double scale, BaseMapStyle style, bool dark,
            bool fast = false) {
    Frame f{BitmapContext::create(vp.size(), scale, true, dark), {}};
    if (fast) cairo_set_antialias(f.ctx->cairo(), CAIRO_ANTIALIAS_FAST);
    map.draw(*f.ctx, vp, style, dark);
    f.px = pixels(*f.ctx);
    return f;
}

Frame kept(BaseMapCache& cache, const std::shared_ptr<const BaseMap>& map, const MapViewport& vp, double scale,
           BaseMapStyle style, bool dark, bool fast = false) {
    Frame f{BitmapContext::create(vp.size(), scale, true, dark), {}};
    if (fast) cairo_set_antialias(f.ctx->cairo(), CAIRO_ANTIALIAS_FAST);
    cache.draw(*f.ctx, map, vp, style, dark);
    f.px = pixels(*f.ctx);
    return f;
}

MapCamera at(LocationCoordinate2D c, double zoom) { return {mapPointForCoordinate(c), zoom, 0, 0}; }

}  // namespace

TEST(BaseMapCache, PansOfWholePixelsMatchAFreshDrawing) {
    auto map = BaseMap::shared();
    ASSERT_TRUE(map);
    struct Case {
        const char* name;
        LocationCoordinate2D where;
        double zoom, scale;
        BaseMapStyle style;
        bool dark, fast;
        std::vector<Point> pans;  // device pixels, one after the other
    } cases[] = {
        {"coast, 3x", {43.3, 5.4}, 7, 3, BaseMapStyle::Standard, false, false, {{3, 0}, {-7, 5}, {40, -33}, {-120, 90}}},
        {"alps borders, 2x, dark", {46.5, 8.0}, 6, 2, BaseMapStyle::Standard, true, false, {{1, 1}, {-50, 12}}},
        {"islands, hybrid lines, fast", {37.9, 24.5}, 6.5, 2, BaseMapStyle::Hybrid, false, true, {{9, -4}, {-2, 60}}},
        {"world, 1x, terrain", {20, 10}, 1, 1, BaseMapStyle::Terrain, false, false, {{5, 0}, {0, 5}, {-64, -30}}},
        {"antimeridian", {-17, 179.99}, 5, 2, BaseMapStyle::Satellite, true, false, {{-30, 0}, {60, 3}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        BaseMapCache cache;
        MapCamera cam = at(c.where, c.zoom);
        // The first frame of a camera is drawn afresh; the picture is drawn for the second.
        kept(cache, map, MapViewport(cam, kView), c.scale, c.style, c.dark, c.fast);
        EXPECT_EQ(cache.redraws(), 0);
        for (std::size_t i = 0; i <= c.pans.size(); ++i) {
            if (i > 0) cam = panned(cam, c.pans[i - 1].x, c.pans[i - 1].y, c.scale);
            MapViewport vp(cam, kView);
            Frame a = kept(cache, map, vp, c.scale, c.style, c.dark, c.fast);
            Frame b = fresh(*map, vp, c.scale, c.style, c.dark, c.fast);
            {
                SCOPED_TRACE(i);
                expectAlike(a.px, b.px, c.fast);
            }
        }
        // Every pan stayed inside the margin: drawn once.
        EXPECT_EQ(cache.redraws(), 1);
    }
}

TEST(BaseMapCache, PansOfPartPixelsAreRoundedToWholePixels) {
    auto map = BaseMap::shared();
    double scale = 3;
    MapCamera start = at({43.3, 5.4}, 7);
    struct Case { Point pan, rounded; } cases[] = {
        {{2.3, 0}, {2, 0}}, {{-4.6, 1.2}, {-5, 1}}, {{0.4, -0.4}, {0, 0}}, {{10.7, 7.5001}, {11, 8}}};
    for (auto& c : cases) {
        BaseMapCache cache;
        for (int i = 0; i < 2; ++i) kept(cache, map, MapViewport(start, kView), scale, BaseMapStyle::Standard, false);
        Frame a = kept(cache, map, MapViewport(panned(start, c.pan.x, c.pan.y, scale), kView), scale,
                       BaseMapStyle::Standard, false);
        Frame b = fresh(*map, MapViewport(panned(start, c.rounded.x, c.rounded.y, scale), kView), scale,
                        BaseMapStyle::Standard, false);
        SCOPED_TRACE(c.pan.x);
        expectAlike(a.px, b.px, false);
        EXPECT_EQ(cache.redraws(), 1);
    }
}

TEST(BaseMapCache, AnyOtherChangeDrawsThePictureAgain) {
    auto map = BaseMap::shared();
    MapCamera cam = at({46.5, 8.0}, 6);
    // `pan`: the camera moves (the picture is drawn again at once when the view leaves it);
    // otherwise something else changes: the first frame is drawn afresh, the second into a
    // new picture.
    struct Case {
        const char* name;
        MapCamera camera;
        Size size;
        double scale;
        BaseMapStyle style;
        bool dark, fast, pan;
        int redrawsAfterOne, redrawsAfterTwo;
    };
    double margin = BaseMapCache::kMargin;
    const Case cases[] = {
        {"same", cam, kView, 2, BaseMapStyle::Standard, false, false, true, 1, 1},
        {"pan inside", panned(cam, 2 * margin - 2, 0, 2), kView, 2, BaseMapStyle::Standard, false, false, true, 1, 1},
        {"pan far away", at({-33.9, 151.2}, 6), kView, 2, BaseMapStyle::Standard, false, false, true, 2, 2},
        {"zoom", at({46.5, 8.0}, 6.01), kView, 2, BaseMapStyle::Standard, false, false, false, 1, 2},
        {"style", cam, kView, 2, BaseMapStyle::Terrain, false, false, false, 1, 2},
        {"dark", cam, kView, 2, BaseMapStyle::Standard, true, false, false, 1, 2},
        {"device scale", cam, kView, 3, BaseMapStyle::Standard, false, false, false, 1, 2},
        {"view size", cam, {121, 90}, 2, BaseMapStyle::Standard, false, false, false, 1, 2},
        {"fast edges while moving", cam, kView, 2, BaseMapStyle::Standard, false, true, false, 1, 2},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        BaseMapCache cache;
        for (int i = 0; i < 2; ++i) kept(cache, map, MapViewport(cam, kView), 2, BaseMapStyle::Standard, false);
        ASSERT_EQ(cache.redraws(), 1);
        MapViewport vp(c.camera, c.size);
        Frame b = fresh(*map, vp, c.scale, c.style, c.dark, c.fast);
        Frame a = kept(cache, map, vp, c.scale, c.style, c.dark, c.fast);
        EXPECT_EQ(cache.redraws(), c.redrawsAfterOne);
        // A frame drawn afresh is the base map's own drawing.
        if (!c.pan) EXPECT_EQ(compare(a.px, b.px).pixels, 0);
        else expectAlike(a.px, b.px, c.fast);
        a = kept(cache, map, vp, c.scale, c.style, c.dark, c.fast);
        EXPECT_EQ(cache.redraws(), c.redrawsAfterTwo);
        expectAlike(a.px, b.px, c.fast);
    }
    // Frames that change every time (a zoom animation) never draw a picture.
    {
        BaseMapCache cache;
        for (int i = 0; i < 6; ++i)
            kept(cache, map, MapViewport(at({46.5, 8.0}, 6 + i * 0.1), kView), 2, BaseMapStyle::Standard, false);
        EXPECT_EQ(cache.redraws(), 0);
        EXPECT_FALSE(cache.hasPicture());
    }
    // A frame of another kind in between (a snapshot at another scale) leaves the picture be.
    {
        BaseMapCache cache;
        for (int i = 0; i < 2; ++i) kept(cache, map, MapViewport(cam, kView), 2, BaseMapStyle::Standard, false);
        kept(cache, map, MapViewport(cam, kView), 1, BaseMapStyle::Standard, false);
        Frame a = kept(cache, map, MapViewport(panned(cam, 10, 4, 2), kView), 2, BaseMapStyle::Standard, false);
        EXPECT_EQ(cache.redraws(), 1);
        expectAlike(a.px, fresh(*map, MapViewport(panned(cam, 10, 4, 2), kView), 2, BaseMapStyle::Standard, false).px, false);
    }
    // Other data: another base map object.
    BaseMapCache cache;
    for (int i = 0; i < 2; ++i) kept(cache, map, MapViewport(cam, kView), 2, BaseMapStyle::Standard, false);
    auto copy = BaseMap::load(SKYVELA_RESOURCE_DIR "/basemap.svbm");
    ASSERT_TRUE(copy);
    for (int i = 0; i < 2; ++i) kept(cache, copy, MapViewport(cam, kView), 2, BaseMapStyle::Standard, false);
    EXPECT_EQ(cache.redraws(), 2);
    EXPECT_GT(cache.memoryBytes(), 0u);
    EXPECT_LE(cache.memoryBytes(), std::size_t(4) * (2 * (kView.width + 2 * margin) + 1) * (2 * (kView.height + 2 * margin) + 1));
    cache.clear();
    EXPECT_FALSE(cache.hasPicture());
    EXPECT_EQ(cache.memoryBytes(), 0u);
}

TEST(BaseMapCache, LeavingThePictureMovesItAndDrawsOnlyWhatCameIn) {
    auto map = BaseMap::shared();
    double margin = BaseMapCache::kMargin;
    struct Case {
        const char* name;
        double zoom, scale;
        bool fast;
        std::vector<Point> pans;  // device pixels
        int recentres, redraws;
    } cases[] = {
        {"sideways", 7, 2, false, {{2 * margin + 2, 0}}, 1, 1},
        {"upwards", 7, 2, false, {{0, 2 * margin + 2}}, 1, 1},
        {"diagonal, 3x", 7, 3, false, {{-3 * margin - 3, 3 * margin + 30}}, 1, 1},
        {"a long pan in steps", 7, 2, true, {{100, 10}, {100, 10}, {100, 10}, {100, 10}, {100, 10}, {100, 10}}, 2, 1},
        {"a jump beyond the picture", 7, 2, false, {{2 * (kView.width + 2 * margin), 0}}, 0, 2},
        // At zoom 2 the world is 1024 points wide: twice round it, over the antimeridian.
        {"round the world", 2, 2, false, std::vector<Point>(40, Point{-120, 2}), 13, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        BaseMapCache cache;
        MapCamera cam = at({43.3, 5.4}, c.zoom);
        for (int i = 0; i < 2; ++i) kept(cache, map, MapViewport(cam, kView), c.scale, BaseMapStyle::Standard, false, c.fast);
        for (std::size_t i = 0; i < c.pans.size(); ++i) {
            SCOPED_TRACE(i);
            cam = panned(cam, c.pans[i].x, c.pans[i].y, c.scale);
            MapViewport vp(cam, kView);
            Frame a = kept(cache, map, vp, c.scale, BaseMapStyle::Standard, false, c.fast);
            expectAlike(a.px, fresh(*map, vp, c.scale, BaseMapStyle::Standard, false, c.fast).px, c.fast);
        }
        EXPECT_EQ(cache.recentres(), c.recentres);
        EXPECT_EQ(cache.redraws(), c.redraws);
        // Back where it started: the moved picture still shows that place.
        for (auto it = c.pans.rbegin(); it != c.pans.rend(); ++it) cam = panned(cam, -it->x, -it->y, c.scale);
        MapViewport vp(cam, kView);
        Frame a = kept(cache, map, vp, c.scale, BaseMapStyle::Standard, false, c.fast);
        expectAlike(a.px, fresh(*map, vp, c.scale, BaseMapStyle::Standard, false, c.fast).px, c.fast);
    }
}

TEST(BaseMapCache, TurnedTiltedOrFadedFramesAreDrawnAfresh) {
    auto map = BaseMap::shared();
    struct Case { const char* name; double heading, pitch, alpha; bool skew, tiny; } cases[] = {
        {"heading", 30, 0, 1, false, false}, {"pitch", 0, 40, 1, false, false}, {"both", 300, 20, 1, false, false},
        {"context alpha", 0, 0, 0.5, false, false}, {"rotated context", 0, 0, 1, true, false},
        {"a tenth of a pixel per point", 0, 0, 1, false, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapCamera cam = at({43.3, 5.4}, 7);
        cam.heading = c.heading;
        cam.pitch = c.pitch;
        MapViewport vp(cam, kView);
        BaseMapCache cache;
        auto prepare = [&](BitmapContext& ctx) {
            if (c.alpha != 1) ctx.setAlpha(c.alpha);
            if (c.tiny) ctx.GraphicsContext::scale(0.05, 0.05);
            if (c.skew) {
                ctx.translate(60, 45);
                ctx.rotate(0.3);
                ctx.translate(-60, -45);
            }
        };
        // Two frames alike: a picture would be drawn for the second.
        std::unique_ptr<BitmapContext> a;
        for (int frame = 0; frame < 2; ++frame) {
            a = BitmapContext::create(kView, 2, true);
            prepare(*a);
            cache.draw(*a, map, vp, BaseMapStyle::Standard, false);
        }
        auto b = BitmapContext::create(kView, 2, true);
        prepare(*b);
        map->draw(*b, vp, BaseMapStyle::Standard, false);
        EXPECT_EQ(cache.redraws(), 0);
        EXPECT_FALSE(cache.hasPicture());
        // Drawn as the base map draws itself.
        EXPECT_EQ(compare(pixels(*a), pixels(*b)).pixels, 0);
    }
}

TEST(BaseMapCache, TheEngineKeepsThePictureOnScreenAndLetsItGo) {
    TestWindow w(DeviceProfile::phonePortrait());
    auto host = View::create({0, 0, 390, 844});
    w.show(host);
    auto engine = MapEngineView::create({10, 20, 200, 150});
    host->addSubview(engine);
    engine->setCenterCoordinate({43.3, 5.4}, 7, false);
    w.snapshot(3);
    auto first = w.snapshot(3);
    ASSERT_TRUE(engine->baseMapCache().hasPicture());
    // A snapshot of the engine at another scale in between keeps the picture.
    EXPECT_TRUE(engine->snapshot(1));
    // Pan by whole device pixels: the window's frame equals one drawn with nothing kept.
    MapCamera cam = panned(engine->camera(), 30, -12, 3);
    engine->setCamera(cam, false);
    auto moved = w.snapshot(3);
    EXPECT_EQ(engine->baseMapCache().redraws(), 1);
    NotificationCenter::defaultCenter().postNotificationName(Application::kDidReceiveMemoryWarningNotification);
    EXPECT_FALSE(engine->baseMapCache().hasPicture());
    w.snapshot(3);
    auto again = w.snapshot(3);
    EXPECT_EQ(engine->baseMapCache().redraws(), 2);
    auto toPixels = [](const Image& img) {
        auto ctx = BitmapContext::create({390, 844}, 3, true);
        img.draw(ctx->cairo(), {0, 0, 390, 844});
        return pixels(*ctx);
    };
    expectAlike(toPixels(*moved), toPixels(*again), false);
    // The pan shows: the first frame is another picture.
    EXPECT_GT(compare(toPixels(*first), toPixels(*again)).pixels, 1000);
    // New data and leaving the window let the picture go.
    engine->setBaseMap(BaseMap::shared());
    EXPECT_FALSE(engine->baseMapCache().hasPicture());
    w.snapshot(1);
    w.snapshot(1);
    EXPECT_TRUE(engine->baseMapCache().hasPicture());
    engine->removeFromSuperview();
    EXPECT_FALSE(engine->baseMapCache().hasPicture());
    // Off screen, snapshots draw afresh and keep nothing.
    EXPECT_TRUE(engine->snapshot(2));
    EXPECT_FALSE(engine->baseMapCache().hasPicture());
}
