// The planner model under a time-wheel drag: a step within the day with every layer, the light
// outlines and the geodesic lines on; a date-only step to the next day; and a red-pin placement,
// which rebuilds the three days with the hourly paths; the same steps with the meteor layer on
// (the Perseids on the shower catalogue). The settings live in a scratch container.
//
//   bench_planner --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "bench/BenchPlanner.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "core/geo/Formatters.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "map/layers/MapSettings.h"
#include "planner/model/PlannerManager.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"

using namespace skyvela;

namespace {

struct Scratch : bench::ScratchHome {
    Scratch() : ScratchHome("bench_planner") {}
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

constexpr double kStart = 745000000;  // 2024-08-10 16:26 UTC

std::shared_ptr<PlannerManager> makeManager(bool allLayers) {
    scratch();
    auto& d = skyvelaUserDefaults();
    d.setBool(allLayers, "global_use_geodesics");
    d.setObject(platform::Date(kStart), "planner_date");
    auto m = PlannerManager::create();
    m->createResources();
    m->setCurrentTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Rome"));
    if (allLayers) {
        bench::showEveryPlannerLayer(*m);
        m->getObstacle()->setAltitude(2500);
    }
    m->setCurrentPosition({46.6189, 12.3025}, true);
    return m;
}

void BM_SameDayStep(benchmark::State& state) {
    auto m = makeManager(true);
    double t = kStart;
    for (auto _ : state) {
        t += 60;
        if (t > kStart + 5 * 3600) t = kStart;
        m->setCurrentDate(platform::Date(t));
        benchmark::DoNotOptimize(m->getSunPosition().azimuth_);
    }
    m->freeResources();
}

void BM_DateOnlyDayStep(benchmark::State& state) {
    auto m = makeManager(true);
    double t = kStart;
    for (auto _ : state) {
        t += 86400 - 600;  // across one midnight: the window shifts by a day
        m->setCurrentDate(platform::Date(t), true);
        benchmark::DoNotOptimize(m->sunEvents().data());
    }
    m->freeResources();
}

void BM_RedPinRebuild(benchmark::State& state) {
    auto m = makeManager(true);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        m->setCurrentPosition({flip ? 46.6189 : 46.6289, 12.3025}, false);
        benchmark::DoNotOptimize(m->sunEvents().data());
    }
    m->freeResources();
}

// Time-wheel steps with the meteor layer on: the meteor model follows each step, and every
// 20 minutes of a night the radiant path is rebuilt with the night window.
void BM_MeteorLayerSameDayStep(benchmark::State& state) {
    auto m = makeManager(false);
    m->enableMeteorShower(7, "Perseids", 2024);
    double t = kStart;
    for (auto _ : state) {
        t += 60;
        if (t > kStart + 12 * 3600) t = kStart;
        m->setCurrentDate(platform::Date(t));
        benchmark::DoNotOptimize(m->meteorShowerPositionsPerHour());
    }
    m->freeResources();
}

void BM_MeteorLayerRedPinMove(benchmark::State& state) {
    auto m = makeManager(false);
    m->enableMeteorShower(7, "Perseids", 2024);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;  // 50 km each way: the peak is searched again
        m->setCurrentPosition({flip ? 46.6189 : 47.0689, 12.3025}, false);
        benchmark::DoNotOptimize(m->currentMeteorShowerActivityPeriod());
    }
    m->freeResources();
}

}  // namespace

BENCHMARK(BM_MeteorLayerSameDayStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeteorLayerRedPinMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameDayStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DateOnlyDayStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedPinRebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
