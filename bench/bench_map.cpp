// The map engine's costs: a phone-sized frame (3x) of the base map with about 50 overlays while
// panning, at three zooms; the base map alone while panning, drawn afresh or from the kept picture; one coordinate conversion; loading the base map; a screen of tiles
// read from the disk cache. Frame times are reported as median and 95th percentile counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "map/tiles/OSMTileOverlayView.h"
#include "map/tiles/TileImageCache.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/map/BaseMap.h"
#include "platform/map/BaseMapCache.h"
#include "platform/map/MapEngineView.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

void percentiles(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

// Overlays like the planner's: 40 lines of 40 points from near the centre outwards (directions,
// paths, geodesics), 6 filled outlines (polygons of 40 points around a place) and 4 circles,
// spread over about the view.
std::shared_ptr<MapEngineView> mapWithOverlays(double zoom) {
    auto map = MapEngineView::create({0, 0, 390, 844});
    map->setCenterCoordinate({46.2, 7.6}, zoom, false);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> d(-1, 1);
    double spread = 300.0 / std::exp2(zoom);  // degrees: about the view's width
    for (int i = 0; i < 50; ++i) {
        LocationCoordinate2D c{46.2 + spread * 0.3 * d(rng), 7.6 + spread * 0.3 * d(rng)};
        std::vector<LocationCoordinate2D> pts;
        double a = M_PI * d(rng), r = spread * (0.2 + 0.3 * (d(rng) + 1));
        std::shared_ptr<MapOverlay> o;
        int kind = i < 40 ? 1 : i < 46 ? 0 : 2;
        if (kind == 0) {
            for (int k = 0; k < 40; ++k) {
                double t = 2 * M_PI * k / 40;
                pts.push_back({c.latitude + r * 0.3 * std::sin(t), c.longitude + r * 0.4 * std::cos(t)});
            }
            o = MapPolygon::create(pts);
        } else if (kind == 1) {
            for (int k = 0; k < 40; ++k) pts.push_back({c.latitude + r * k / 40 * std::sin(a), c.longitude + r * k / 40 * std::cos(a)});
            o = MapPolyline::create(pts);
            o->style.lineWidth = 2;
        } else {
            o = MapCircle::create(c, r * 111000 * 0.2);
        }
        map->addOverlay(o);
    }
    return map;
}

// A frame of a pan (drawn as the engine draws while the map moves).
void BM_MapFramePanning(benchmark::State& state) {
    double zoom = static_cast<double>(state.range(0));
    auto map = mapWithOverlays(zoom);
    map->setFastDrawing(state.range(1) != 0);
    auto ctx = BitmapContext::create({390, 844}, 3, true);
    std::vector<double> ms;
    int step = 0;
    for (auto _ : state) {
        MapCamera cam = map->camera();
        MapViewport vp = map->viewport();
        cam.center = vp.mapPointForPoint({195.0 + 4, 422.0 + ((step++ % 40) < 20 ? 2 : -2)});
        map->setCamera(cam, false);
        auto t0 = Clock::now();
        map->drawMap(*ctx, false);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    percentiles(state, ms);
}
// Second argument: 1 a frame during the move, 0 the full-quality frame when the map stops.
BENCHMARK(BM_MapFramePanning)->ArgsProduct({{3, 7, 12}, {1, 0}})->Unit(benchmark::kMillisecond);

// The base map alone while the map pans (4 points across, 2 up or down each frame), at zooms 3
// and 5: drawn afresh each frame (second argument 0) or copied from the kept picture (1), which is
// moved each time the view leaves it, with only what comes into it drawn (counted as recentres).
void BM_BaseMapPanning(benchmark::State& state) {
    double zoom = static_cast<double>(state.range(0));
    bool keep = state.range(1) != 0;
    auto map = BaseMap::shared();
    BaseMapCache cache;
    auto ctx = BitmapContext::create({390, 844}, 3, true);
    MapCamera cam{mapPointForCoordinate({46.2, 7.6}), zoom, 0, 0};
    std::vector<double> ms;
    int step = 0;
    for (auto _ : state) {
        MapViewport vp(cam, {390, 844});
        cam.center = vp.mapPointForPoint({195.0 + 4, 422.0 + ((step++ % 40) < 20 ? 2 : -2)});
        vp = MapViewport(cam, {390, 844});
        auto t0 = Clock::now();
        if (keep) cache.draw(*ctx, map, vp, BaseMapStyle::Standard, false);
        else map->draw(*ctx, vp, BaseMapStyle::Standard, false);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    state.counters["redraws"] = cache.redraws();
    state.counters["picture_MiB"] = static_cast<double>(cache.memoryBytes()) / (1024.0 * 1024.0);
    state.counters["recentres"] = cache.recentres();
    // The slowest frame once the picture is drawn (the first two frames draw it).
    if (ms.size() > 2) state.counters["max_ms"] = *std::max_element(ms.begin() + 2, ms.end());
    percentiles(state, ms);
}
BENCHMARK(BM_BaseMapPanning)->ArgsProduct({{3, 5}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_CoordinateToPoint(benchmark::State& state) {
    MapViewport vp({mapPointForCoordinate({46.2, 7.6}), 9.5, 33, 0}, {390, 844});
    double lat = 46, lon = 7;
    for (auto _ : state) {
        Point p = vp.pointForCoordinate({lat, lon});
        benchmark::DoNotOptimize(p);
        lat += 1e-7;
    }
}
BENCHMARK(BM_CoordinateToPoint);

void BM_BaseMapLoad(benchmark::State& state) {
    std::string path = std::string(SKYVELA_RESOURCE_DIR) + "/basemap.svbm";
    std::size_t memory = 0, points = 0;
    for (auto _ : state) {
        auto map = BaseMap::load(path);
        memory = map->memoryBytes();
        points = map->pointCount();
        benchmark::DoNotOptimize(map);
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.counters["memory_bytes"] = static_cast<double>(memory);
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_BaseMapLoad)->Unit(benchmark::kMillisecond);

// 15 tiles (a phone screen at 256-point tiles) read and decoded from the disk cache, on as many
// workers as the tile renderer's disk queue has.
void BM_ScreenOfTilesFromDisk(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "skyvela-bench-tiles";
    std::filesystem::remove_all(dir);
    skyvela::TileImageCache cache(dir.string());
    std::mt19937 rng(3);
    for (int i = 0; i < 15; ++i) {
        // A tile with some detail, so that its PNG is of a realistic size.
        auto bc = BitmapContext::create({256, 256}, 1, true);
        for (int k = 0; k < 200; ++k) {
            bc->setStrokeColor(Color::hsb((rng() % 360) / 360.0, 0.4, 0.8));
            bc->strokeLine({double(rng() % 256), double(rng() % 256)}, {double(rng() % 256), double(rng() % 256)});
        }
        auto img = bc->makeImage();
        cache.storeImage(img, img->pngData(), {3, 12, 2130 + i % 3, 1440 + i / 3}, true);
    }
    std::vector<double> ms;
    platform::OperationQueue queue("bench.tiles");
    queue.setMaxConcurrentOperationCount(skyvela::OSMTileOverlayView::kDiskWorkers);
    for (auto _ : state) {
        cache.clearMemory();
        auto t0 = Clock::now();
        for (int i = 0; i < 15; ++i)
            queue.addOperation([&cache, i] { cache.queryDiskCacheForKey({3, 12, 2130 + i % 3, 1440 + i / 3}); });
        queue.waitUntilAllOperationsAreFinished();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    state.counters["workers"] = skyvela::OSMTileOverlayView::kDiskWorkers;
    percentiles(state, ms);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ScreenOfTilesFromDisk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
