// The planner overlay over a phone-sized map at 3 pixels per point: one redraw with every layer
// on (light layer at country zoom, grid, paths, lines, sectors, shadows, Milky Way, black pin);
// and the map with the overlay redrawn while the map pans, as the display link does each frame.
//
//   bench_overlay --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "bench/BenchPlanner.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "core/geo/SkyvelaUserDefaults.h"
#include "map/MapView.h"
#include "map/layers/MapSettings.h"
#include "map/planner/MapRendererView.h"
#include "planner/model/PlannerManager.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;

namespace {

struct Scratch : bench::ScratchHome {
    Scratch() : ScratchHome("bench_overlay") {}
};

constexpr double kDusk = 745000000 + 3 * 3600;  // 2024-08-10 19:26 UTC

struct Scene {
    Scratch scratch;
    platform::TestWindow window{platform::DeviceProfile::phonePortrait()};
    std::shared_ptr<platform::View> host;
    std::shared_ptr<MapView> map;
    std::shared_ptr<MapRendererView> overlay;
    std::shared_ptr<PlannerManager> planner;

    Scene() {
        skyvelaUserDefaults().setObject(platform::Date(kDusk), "planner_date");
        planner = PlannerManager::create();
        planner->createResources();
        planner->setCurrentTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Rome"));
        bench::showEveryPlannerLayer(*planner);
        planner->setCurrentPosition({46.6189, 12.3025}, false);
        planner->setCurrentDate(platform::Date(kDusk));

        host = platform::View::create({0, 0, 390, 844});
        window.show(host);
        map = MapView::initWithFrame({0, 0, 390, 844}, MapType::appleStandard);
        map->insertToView(*host);
        map->setCenterCoordinate({46.6189, 12.3025}, 5, false);
        overlay = MapRendererView::initWithFrame({0, 0, 390, 844}, map);
        host->addSubview(overlay);
        overlay->setMapManager(planner);
        overlay->setCenterLocation({46.6189, 12.3025});
        overlay->setObstaclePinVisible(true);
        overlay->setObstaclePinLocation({46.63, 12.32});
        overlay->takeValuesFromPlanner(*planner);
        overlay->setShowShadows(true);
    }
};

void BM_OverlayEveryLayer(benchmark::State& state) {
    Scene scene;
    auto ctx = platform::BitmapContext::create({390, 844}, 3);
    for (auto _ : state) {
        scene.overlay->draw(*ctx, scene.overlay->bounds());
        benchmark::DoNotOptimize(ctx.get());
    }
}

void BM_MapAndOverlayPanning(benchmark::State& state) {
    Scene scene;
    double lon = 12.3025;
    for (auto _ : state) {
        lon += 0.05;
        if (lon > 13.5) lon = 11.0;
        scene.map->setCenterCoordinate({46.6189, lon}, 5, false);
        scene.overlay->setNeedsDisplay();
        auto shot = scene.window.snapshot(3);
        benchmark::DoNotOptimize(shot.get());
    }
}

}  // namespace

BENCHMARK(BM_OverlayEveryLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapAndOverlayPanning)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
