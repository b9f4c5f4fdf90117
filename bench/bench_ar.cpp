// The sun and moon camera view on a phone at 3x: one frame of the overlay (matrices, grid,
// paths, labels, bodies; four samples a pixel), a new day (paths, labels and atlases rebuilt),
// a step within the day (two positions), and the start sequence up to the first frame.
//
//   taskset -c 0,1 bench_ar --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "ar/BodyInfoARViewController.h"
#include "platform/sensors/MotionSource.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;

namespace {

platform::Location zurich() {
    platform::Location l;
    l.coordinate = {47.37, 8.54};
    l.horizontalAccuracy = 5;
    return l;
}

const platform::Date kNoon(1718971200.0 - 978307200.0);  // 2024-06-21 12:00 UTC

struct View {
    std::shared_ptr<platform::SimulatedMotionSource> device = platform::SimulatedMotionSource::create();
    platform::TestWindow window{platform::DeviceProfile::phonePortrait()};
    std::shared_ptr<BodyInfoARViewController> ar;
    View() {
        platform::MotionSource::setShared(device);
        device->setAttitude(180, 25, 0);
        ar = BodyInfoARViewController::createWithBothBodies(zurich(), kNoon);
        window.show(platform::NavigationController::create(ar));
        window.runFor(0.1);
        ar->drawFrameIfNeeded();
        ar->drawFrameIfNeeded();
    }
    ~View() { platform::MotionSource::setShared(nullptr); }
};

void BM_ArFrame(benchmark::State& state) {
    View v;
    if (v.ar->framesDrawn() == 0) state.SkipWithError("no frame");
    double turn = 0.2;
    for (auto _ : state) {
        v.device->look(turn, 0);
        turn = -turn;
        benchmark::DoNotOptimize(v.ar->drawFrameIfNeeded());
    }
}
BENCHMARK(BM_ArFrame)->Unit(benchmark::kMillisecond);

void BM_ArDayRebuild(benchmark::State& state) {
    View v;
    int day = 0;
    for (auto _ : state) {
        day = day == 0 ? 1 : 0;
        v.ar->setCurrentDate(kNoon.dateByAddingTimeInterval(day * 86400.0));
    }
}
BENCHMARK(BM_ArDayRebuild)->Unit(benchmark::kMillisecond);

void BM_ArSameDayStep(benchmark::State& state) {
    View v;
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 60;
        v.ar->setCurrentDate(kNoon.dateByAddingTimeInterval(step * 60.0));
    }
}
BENCHMARK(BM_ArSameDayStep)->Unit(benchmark::kMillisecond);

void BM_ArStart(benchmark::State& state) {
    for (auto _ : state) {
        View v;
        if (v.ar->framesDrawn() == 0) state.SkipWithError("no frame");
    }
}
BENCHMARK(BM_ArStart)->Unit(benchmark::kMillisecond);

}  // namespace
