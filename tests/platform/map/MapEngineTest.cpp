#include "platform/map/MapEngineView.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <tuple>

#include "platform/foundation/RunLoop.h"
#include "platform/map/BaseMap.h"
#include "platform/map/MapTileLayer.h"
#include "platform/ui/RotationGestureRecognizer.h"
#include "platform/ui/SdlHost.h"
#include "platform/ui/TestWindow.h"

using namespace platform;

namespace {

class Recorder : public MapEngineDelegate {
public:
    int will = 0, did = 0, changes = 0, tapped = 0, finished = 0, failed = 0;
    bool lastAnimated = false;
    void mapEngineDidFinishRendering(MapEngineView&) override { ++finished; }
    void mapEngineDidFailLoading(MapEngineView&, const Error&) override { ++failed; }
    void mapEngineRegionWillChange(MapEngineView&, bool a) override { ++will; lastAnimated = a; }
    void mapEngineRegionDidChange(MapEngineView&, bool a) override { ++did; lastAnimated = a; }
    void mapEngineCameraDidChange(MapEngineView&) override { ++changes; }
    void mapEngineCalloutAccessoryTapped(MapEngineView&, MapAnnotationView&) override { ++tapped; }
};

}  // namespace

TEST(MapGeometry, MercatorRoundTripsAndKnownPoints) {
    struct Case { double lat, lon; MapPoint expected; } cases[] = {
        {0, 0, {kMapWorldSize / 2, kMapWorldSize / 2}},
        {0, -180, {0, kMapWorldSize / 2}},
        {kMapMaxLatitude, 180, {kMapWorldSize, 0}},
    };
    for (auto& c : cases) {
        MapPoint m = mapPointForCoordinate({c.lat, c.lon});
        EXPECT_NEAR(m.x, c.expected.x, 1e-3);
        EXPECT_NEAR(m.y, c.expected.y, 1e-3);
    }
    for (double lat : {-80.0, -33.9, 0.0, 46.02, 78.2})
        for (double lon : {-179.9, -71.5, 0.0, 7.75, 151.2}) {
            auto c = coordinateForMapPoint(mapPointForCoordinate({lat, lon}));
            EXPECT_NEAR(c.latitude, lat, 1e-9);
            EXPECT_NEAR(c.longitude, lon, 1e-9);
        }
    // Beyond the square the latitude is held at its edge.
    EXPECT_NEAR(mapPointForCoordinate({89, 0}).y, 0, 1e-3);
}

TEST(MapGeometry, DegenerateSpansGiveFiniteZoom) {
    for (double d : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        double z = zoomForLongitudeDelta(390, d);
        EXPECT_TRUE(std::isfinite(z)) << d;
        EXPECT_LE(z, kMapMaxZoom);
    }
    EXPECT_EQ(clampZoom(std::nan("")), kMapMinZoom);
    EXPECT_EQ(clampZoom(40), kMapMaxZoom);
    // 1 km along the equator.
    EXPECT_NEAR(metersBetweenCoordinates({0, 0}, {0, 0.008983152841195214}), 1000, 0.5);
}

TEST(MapViewport, ConversionsRoundTripUnderHeadingAndPitch) {
    for (double heading : {0.0, 37.0, 90.0, 271.0})
        for (double pitch : {0.0, 45.0}) {
            MapCamera cam{mapPointForCoordinate({46.0, 7.7}), 9.3, heading, pitch};
            MapViewport vp(cam, {390, 844});
            Point centre = vp.pointForCoordinate({46.0, 7.7});
            EXPECT_NEAR(centre.x, 195, 1e-6);
            EXPECT_NEAR(centre.y, 422, 1e-6);
            for (Point p : {Point{0, 0}, Point{390, 844}, Point{12.5, 700}}) {
                Point q = vp.pointForCoordinate(vp.coordinateForPoint(p));
                EXPECT_NEAR(q.x, p.x, 1e-5);
                EXPECT_NEAR(q.y, p.y, 1e-5);
            }
        }
    // Heading 90: east is up the screen.
    MapViewport east({mapPointForCoordinate({0, 0}), 5, 90, 0}, {400, 400});
    Point e = east.pointForCoordinate({0, 1});
    EXPECT_NEAR(e.x, 200, 1e-6);
    EXPECT_LT(e.y, 200);
    // Points beyond the view are not clipped, and the nearer world copy is used across 180°.
    MapViewport dateLine({mapPointForCoordinate({0, 179}), 8, 0, 0}, {400, 400});
    EXPECT_GT(dateLine.pointForCoordinate({0, -179}).x, 400);
}

TEST(MapEngine, GesturesMoveZoomAndTurnTheCamera) {
    TestWindow w(DeviceProfile::phonePortrait());
    auto map = MapEngineView::create({0, 0, 390, 844});
    auto rec = std::make_shared<Recorder>();
    map->setEngineDelegate(rec);
    w.show(map);
    map->setCenterCoordinate({46, 8}, 6, false);
    EXPECT_EQ(rec->will, 1);
    EXPECT_EQ(rec->did, 1);
    EXPECT_FALSE(rec->lastAnimated);

    auto before = map->coordinateForPoint({195, 422});
    w.pan({195, 422}, {95, 422}, 2.5, 10);  // slow: no fling
    w.runFor(3);
    // The map follows the finger: what was at the centre is now 100 points to the left.
    auto moved = map->coordinateForPoint({95, 422});
    EXPECT_NEAR(moved.longitude, before.longitude, 0.05);
    EXPECT_EQ(rec->did, 2);

    double z = map->zoomLevel();
    w.pinch({195, 422}, 100, 200);
    EXPECT_NEAR(map->zoomLevel(), z + 1, 0.01);

    sendTwist(w.window(), {195, 422}, 80, 0, 45);
    EXPECT_NEAR(map->heading(), 315, 1);

    map->setHeading(0);
    z = map->zoomLevel();
    w.tap({195, 422}, 2);
    w.runFor(1);
    EXPECT_NEAR(map->zoomLevel(), std::floor(z) + 1, 1e-9);
    EXPECT_FALSE(map->isMoving());
    EXPECT_EQ(rec->will, rec->did);
}

// The mouse wheel over the map, through the window host: a zoom level a notch (turned away: in),
// about the pointer, whatever the map's heading and pitch; a fine wheel zooms by its part. A
// map that does not zoom leaves the wheel to a flick.
TEST(MapEngine, TheMouseWheelZoomsAboutThePointer) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SdlHost::Options o;
    o.scale = 1;
    std::string error;
    auto host = SdlHost::open(o, &error);
    ASSERT_TRUE(host) << error;
    auto map = MapEngineView::create({0, 100, 390, 600});
    auto rec = std::make_shared<Recorder>();
    map->setEngineDelegate(rec);
    host->window().addSubview(map);
    auto wheel = [&](Point windowPoint, float notches) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = static_cast<Sint32>(notches);
        e.wheel.preciseY = notches;
        e.wheel.mouseX = static_cast<Sint32>(windowPoint.x);
        e.wheel.mouseY = static_cast<Sint32>(windowPoint.y);
        host->handleEvent(e);
        RunLoop::main().runUntilIdle();
    };
    struct Case {
        Point pointer;  // window coordinates
        float notches;
        double heading, pitch;
    };
    for (const Case& c : {Case{{100, 200}, 1, 0, 0}, Case{{300, 650}, -2, 0, 0}, Case{{60, 420}, 1, 30, 0},
                          Case{{250, 300}, 0.5f, 0, 40}}) {
        SCOPED_TRACE(std::to_string(c.pointer.x) + ", " + std::to_string(c.pointer.y) + " by " + std::to_string(c.notches));
        map->setCenterCoordinate({46, 8}, 9, false);
        map->setHeading(c.heading);
        map->setPitch(c.pitch);
        const Point inMap = map->convertPointFrom(c.pointer, nullptr);
        const auto under = map->coordinateForPoint(inMap);
        const int did = rec->did;
        wheel(c.pointer, c.notches);
        EXPECT_NEAR(map->zoomLevel(), 9 + c.notches, 1e-9);
        const Point now = map->pointForCoordinate(under);
        EXPECT_NEAR(now.x, inMap.x, 0.01);
        EXPECT_NEAR(now.y, inMap.y, 0.01);
        EXPECT_EQ(rec->did, did + 1);
        EXPECT_FALSE(map->isMoving());
    }
    map->setHeading(0);
    map->setPitch(0);
    map->setZoomEnabled(false);
    map->setCenterCoordinate({46, 8}, 9, false);
    wheel({195, 400}, 1);
    EXPECT_NEAR(map->zoomLevel(), 9, 1e-9);
}

TEST(MapEngine, FlingDeceleratesOnTheVirtualClock) {
    TestWindow w(DeviceProfile::phonePortrait());
    auto map = MapEngineView::create({0, 0, 390, 844});
    w.show(map);
    map->setCenterCoordinate({0, 0}, 5, false);
    w.pan({300, 400}, {100, 400}, 0.1, 5);
    EXPECT_TRUE(map->isMoving());
    double lon1 = map->centerCoordinate().longitude;
    w.runFor(3);
    EXPECT_FALSE(map->isMoving());
    EXPECT_GT(map->centerCoordinate().longitude, lon1);
}

TEST(MapEngine, RegionFittingAndAnimatedMoves) {
    TestWindow w(DeviceProfile::phonePortrait());
    auto map = MapEngineView::create({0, 0, 390, 844});
    auto rec = std::make_shared<Recorder>();
    map->setEngineDelegate(rec);
    w.show(map);
    map->setRegion({{46, 8}, {0, 2}});
    EXPECT_NEAR(map->region().span.longitudeDelta, 2, 1e-9);
    EXPECT_NEAR(map->centerCoordinate().latitude, 46, 1e-9);

    map->setCenterCoordinate({10, 20}, true);
    EXPECT_TRUE(map->isMoving());
    int framesBefore = rec->changes;
    w.runFor(1);
    EXPECT_GT(rec->changes, framesBefore + 5);
    EXPECT_NEAR(map->centerCoordinate().longitude, 20, 1e-9);
    EXPECT_TRUE(rec->lastAnimated);
    EXPECT_EQ(rec->will, rec->did);

    // A zero-size view still answers.
    auto tiny = MapEngineView::create({0, 0, 0, 0});
    tiny->setRegion({{0, 0}, {0, 0}});
    EXPECT_TRUE(std::isfinite(tiny->zoomLevel()));
}

TEST(MapEngine, AnnotationsSelectWithCalloutAndReportTheDetailButton) {
    TestWindow w(DeviceProfile::phonePortrait());
    auto map = MapEngineView::create({0, 0, 390, 844});
    auto rec = std::make_shared<Recorder>();
    map->setEngineDelegate(rec);
    w.show(map);
    map->setCenterCoordinate({46, 8}, 8, false);
    auto a = MapPointAnnotation::create({46, 8});
    a->title = "Zermatt";
    a->subtitle = "1608 m";
    map->addAnnotations({a});
    auto v = map->viewForAnnotation(a.get());
    ASSERT_TRUE(v);
    v->setDetailButton(true);
    EXPECT_NEAR(v->center().x, 195, 1e-6);
    w.tap({195, 422});
    w.runFor(0.5);
    EXPECT_EQ(map->selectedAnnotation(), a);
    EXPECT_TRUE(w.findViewWithText("Zermatt"));
    auto* button = map->calloutView()->detailButton();
    w.tap(*button);
    EXPECT_EQ(rec->tapped, 1);
    w.tap({50, 100});
    w.runFor(0.5);
    EXPECT_FALSE(map->selectedAnnotation());
    map->removeAnnotations({a});
    EXPECT_TRUE(map->annotations().empty());
    EXPECT_TRUE(map->dequeueReusableAnnotationView("map.defaultPin"));
}

// The offline base map alone (no tile layer) finishes loading too: once when first drawn, once
// after each move has come to rest, never while moving, and not again for a plain redraw.
TEST(MapEngine, TheBaseMapAloneFinishesLoadingOncePerMove) {
    TestWindow w(DeviceProfile::phonePortrait());
    auto map = MapEngineView::create({0, 0, 390, 844});
    auto rec = std::make_shared<Recorder>();
    map->setEngineDelegate(rec);
    ASSERT_FALSE(map->tileLayer());
    map->setCenterCoordinate({46, 8}, 8, false);
    w.show(map);
    w.runFor(0.2);
    EXPECT_EQ(rec->finished, 1);
    map->setNeedsDisplay();
    w.runFor(0.2);
    EXPECT_EQ(rec->finished, 1) << "a redraw with nothing new";

    map->setCenterCoordinate({35.7, 139.7}, 12, true);
    w.runFor(MapEngineView::kAnimationDuration / 2);
    EXPECT_TRUE(map->isMoving());
    EXPECT_EQ(rec->finished, 1) << "not while moving";
    w.runFor(1);
    EXPECT_FALSE(map->isMoving());
    EXPECT_EQ(rec->finished, 2);
    w.pan({195, 422}, {95, 422}, 2.5, 10);
    w.runFor(1);
    EXPECT_EQ(rec->finished, 3);
}

// Tiles that land on the next turn after they are asked for, or (offline) that cannot be had.
class NextTurnTiles : public MapTileLayer, public std::enable_shared_from_this<NextTurnTiles> {
public:
    explicit NextTurnTiles(bool offline) : offline_(offline) {}
    std::shared_ptr<Image> tileImage(int z, int x, int y, bool request) override {
        const auto key = std::make_tuple(z, x, y);
        if (landed_.count(key)) return image_;
        if (request) {
            std::weak_ptr<NextTurnTiles> weak = shared_from_this();
            RunLoop::main().post([weak, key] {
                auto self = weak.lock();
                if (!self) return;
                const auto [kz, kx, ky] = key;
                if (self->offline_) {
                    if (self->tileDidFail) self->tileDidFail(kz, kx, ky);
                    return;
                }
                self->landed_.insert(key);
                if (self->tileDidLand) self->tileDidLand();
            });
        }
        return nullptr;
    }

private:
    bool offline_;
    std::set<std::tuple<int, int, int>> landed_;
    std::shared_ptr<Image> image_ = Image::imageWithColor(Color(0.2, 0.6, 0.2, 1));
};

// With a tile layer the map finishes loading once the tiles it shows have landed; when they
// cannot be had (offline) it says that loading failed instead, once per move, never both.
TEST(MapEngine, TilesThatCannotBeHadEndTheLoadingAsAFailure) {
    for (bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "offline" : "online");
        TestWindow w(DeviceProfile::phonePortrait());
        auto map = MapEngineView::create({0, 0, 390, 844});
        auto rec = std::make_shared<Recorder>();
        map->setEngineDelegate(rec);
        auto tiles = std::make_shared<NextTurnTiles>(offline);
        map->setTileLayer(tiles);
        map->setCenterCoordinate({46, 8}, 8, false);
        w.show(map);
        w.runFor(0.5);
        EXPECT_EQ(rec->finished, offline ? 0 : 1);
        EXPECT_EQ(rec->failed, offline ? 1 : 0);
        map->setNeedsDisplay();
        w.runFor(0.2);
        EXPECT_EQ(rec->finished + rec->failed, 1) << "a redraw with nothing new";
        map->setCenterCoordinate({35.7, 139.7}, 10, true);
        w.runFor(1.5);
        EXPECT_FALSE(map->isMoving());
        EXPECT_EQ(rec->finished, offline ? 0 : 2);
        EXPECT_EQ(rec->failed, offline ? 2 : 0);
        map->setTileLayer(nullptr);
    }
}

// Annotations at one place: each tap on the spot opens the next one beneath, round again to the
// front-most, so every one of them can be opened.
TEST(MapEngine, StackedAnnotationsOpenInTurn) {
    TestWindow w(DeviceProfile::phonePortrait());
    auto map = MapEngineView::create({0, 0, 390, 844});
    w.show(map);
    map->setCenterCoordinate({46, 8}, 12, false);
    std::vector<std::shared_ptr<MapPointAnnotation>> stack;
    for (const char* name : {"Lower", "Middle", "Upper"}) {
        stack.push_back(MapPointAnnotation::create({46, 8}));
        stack.back()->title = name;
    }
    map->addAnnotations(stack);
    const std::shared_ptr<MapPointAnnotation> expected[] = {stack[2], stack[1], stack[0], stack[2]};
    for (const auto& a : expected) {
        w.tap({195, 422});
        w.runFor(0.5);
        EXPECT_EQ(map->selectedAnnotation(), a) << *a->title;
        EXPECT_TRUE(w.findViewWithText(*a->title));
    }
}

TEST(BaseMapFile, LoadsTheShippedMapAndRefusesBrokenFiles) {
    auto map = BaseMap::shared();
    ASSERT_TRUE(map);
    EXPECT_GT(map->pointCount(), 100000u);
    std::string error;
    EXPECT_FALSE(BaseMap::fromBytes({'S', 'V', 'B', 'M', 1, 1, 0, 0, 1, 0xFF}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(BaseMap::fromBytes({'X'}, &error));
    // A count far beyond the file's size is refused, not allocated.
    EXPECT_FALSE(BaseMap::fromBytes({'S', 'V', 'B', 'M', 1, 1, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, &error));
}

TEST(BaseMapFile, DamagedFilesNeverCrashTheReader) {
    std::ifstream in(SKYVELA_RESOURCE_DIR "/basemap.svbm", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 4096u);
    std::vector<std::uint8_t> head(bytes.begin(), bytes.begin() + 4096);
    std::uint32_t seed = 12345;
    for (int round = 0; round < 200; ++round) {
        auto damaged = head;
        for (int k = 0; k < 8; ++k) {
            seed = seed * 1664525u + 1013904223u;
            damaged[6 + seed % (damaged.size() - 6)] = static_cast<std::uint8_t>(seed >> 24);
        }
        damaged.resize(6 + seed % (damaged.size() - 6));
        BaseMap::fromBytes(damaged);  // an error or a smaller map; never a crash
    }
}

TEST(BaseMapFile, DrawsLandAndSeaInEveryStyle) {
    TestWindow w(DeviceProfile::phonePortrait());
    auto map = MapEngineView::create({0, 0, 390, 844});
    w.show(map);
    map->setCenterCoordinate({46.5, 2.5}, 5, false);  // France: land in the middle
    for (auto style : {BaseMapStyle::Standard, BaseMapStyle::Satellite, BaseMapStyle::Hybrid, BaseMapStyle::Terrain}) {
        map->setBaseMapStyle(style);
        auto img = map->snapshot(1);
        ASSERT_TRUE(img);
        auto pal = BaseMap::palette(style, false);
        Color land = img->colorAt({195, 422});
        EXPECT_NEAR(land.red(), pal.land.red(), 0.02);
        map->setCenterCoordinate({-30, -30}, 5, false);  // South Atlantic
        Color sea = map->snapshot(1)->colorAt({195, 422});
        EXPECT_NEAR(sea.blue(), pal.water.blue(), 0.02);
        map->setCenterCoordinate({46.5, 2.5}, 5, false);
    }
    // World, country and city zooms, light and dark, to look at ($SKYVELA_MAP_SHOTS).
    const char* dir = std::getenv("SKYVELA_MAP_SHOTS");
    std::filesystem::path base = dir ? dir : SKYVELA_TEST_TMP_DIR;
    struct View { const char* name; LocationCoordinate2D c; double zoom; } views[] = {
        {"world", {20, 10}, 1}, {"country", {46.8, 8.2}, 6.5}, {"city", {46.02, 7.75}, 12}};
    for (auto& v : views) {
        for (bool dark : {false, true}) {
            map->setOverrideUserInterfaceStyle(dark ? UserInterfaceStyle::Dark : UserInterfaceStyle::Light);
            map->setBaseMapStyle(BaseMapStyle::Standard);
            map->setCenterCoordinate(v.c, v.zoom, false);
            auto out = base / (std::string("basemap-") + v.name + (dark ? "-dark" : "") + ".png");
            EXPECT_TRUE(map->writeSnapshotPng(out.string(), 1));
        }
    }
}
