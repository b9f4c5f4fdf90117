// The planner's eclipse side: opening the eclipse list (fetch of every eclipse of the static
// store, its type at the red pin, first rows laid out and drawn; target 100 ms) and computing an
// eclipse path file from the Besselian elements (central line, limits, points, KML text).
// Settings live in a scratch container.
//
//   bench_planner_eclipse --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "bench/BenchPlanner.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "core/geo/SVObserver.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/screen/eclipse/EclipsePathFile.h"
#include "planner/screen/eclipse/EclipseSelectorViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "shell/Database.h"
#include "shell/Eclipse.h"

using namespace skyvela;

namespace {

struct Scratch : bench::ScratchHome {
    std::unique_ptr<Database> db;  // closed before the container goes
    Scratch() : ScratchHome("bench_planner_eclipse") {
        db = std::make_unique<Database>(dir + "/Skyvela.sqlite", std::string(SKYVELA_GENERATED_DIR) + "/SkyvelaStatic.sqlite");
        SVObserver o;
        o.setCoordinate({32.78, -96.80});
        skyvelaUserDefaults().setObject(platform::PlistValue(o.archivedData()), kUserDefaultsPlannerObserver);
        skyvelaUserDefaults().setObject(platform::PlistValue(std::string("SE2024Apr08T")), "planner_eclipseName");
    }
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

void BM_EclipseListOpen(benchmark::State& state) {
    auto& s = scratch();
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    for (auto _ : state) {
        auto list = EclipseSelectorViewController::initWithMoc(s.db->staticManagedObjectContext());
        auto nav = platform::NavigationController::create(list);
        w.show(nav);
        benchmark::DoNotOptimize(w.snapshot(3.0));
        benchmark::DoNotOptimize(list->eclipses().size());
    }
}
BENCHMARK(BM_EclipseListOpen)->Unit(benchmark::kMillisecond);

void BM_EclipsePathFile(benchmark::State& state) {
    auto& s = scratch();
    auto eclipse = Eclipse::getEclipseWithName("SE2024Apr08T", *s.db->staticManagedObjectContext());
    for (auto _ : state) {
        auto kml = EclipsePathFile::generatedKml(*eclipse);
        benchmark::DoNotOptimize(kml->size());
    }
}
BENCHMARK(BM_EclipsePathFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
