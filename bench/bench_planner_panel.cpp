// The planner's information panel after one step of the time wheel: the refreshes the planner
// screen makes when the current positions change (shadows, height over the black pin, sun and
// moon, moon image, Milky Way, eclipse drawing, meteor page) and the layout pass that follows.
// The model's own step is not timed. Settings live in a scratch container.
//
//   bench_planner_panel --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "bench/BenchPlanner.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/model/PlannerManager.h"
#include "planner/screen/panel/PlannerInfoPanel.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;

namespace {

struct Scratch : bench::ScratchHome {
    Scratch() : ScratchHome("bench_planner_panel") {}
};

constexpr double kStart = 745000000;  // 2024-08-10 16:26 UTC

void BM_PanelRefreshAfterTimeStep(benchmark::State& state) {
    static Scratch scratch;
    skyvelaUserDefaults().setObject(platform::Date(kStart), "planner_date");
    auto m = PlannerManager::create();
    m->createResources();
    m->setCurrentTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Zurich"));
    m->setCurrentPosition({46.0207, 7.7491}, false);
    auto& pin = *m->getObstacle();
    pin.setCoordinate({45.9766, 7.6586});
    pin.setAltitude(4478.0f);
    pin.setIsVisible(true);
    pin.recalculateDataWithObserver(*m->getObserver());
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto panel = PlannerInfoPanel::create({0, 0, 390, 64});
    panel->setPlannerManager(m);
    w.show(panel);
    double t = kStart;
    for (auto _ : state) {
        state.PauseTiming();
        t += 60;
        m->setCurrentDate(platform::Date(t));
        state.ResumeTiming();
        panel->refreshShadows();
        panel->updateTerrainApparentAltitudeData();
        panel->refreshSunMoonPosition();
        panel->refreshMilkyWayPosition();
        panel->refreshEclipseViewer();
        panel->refreshMeteorShowerInfo();
        panel->setNeedsLayout();
        panel->layoutIfNeeded();
    }
    m->freeResources();
}
BENCHMARK(BM_PanelRefreshAfterTimeStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
