// The planner screen: one step of a time-wheel drag with everything it sets off (the model, the
// information panel, the map drawing, the wheel) and the window drawn at 3x on the phone; the
// planner opened by its class name (as its menu tile does) to its first drawn frame; and the
// resident set after twenty openings and closings. Settings live in a scratch container.
//
//   bench_planner_screen --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "bench/BenchPlanner.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/model/PlannerManager.h"
#include "planner/screen/PlannerViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "planner/screen/PlannerScreenClasses.h"
#include "ui/DetailViewController.h"

using namespace skyvela;

namespace {

struct Scratch : bench::ScratchHome {
    Scratch() : ScratchHome("bench_planner_screen") {
        skyvelaUserDefaults().setObject(platform::Date(745000000), "planner_date");
        registerPlannerScreenClasses();
    }
};

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void BM_WheelDragStepDrawnAt3x(benchmark::State& state) {
    static Scratch scratch;
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto planner = PlannerViewController::create();
    auto nav = platform::NavigationController::create(planner);
    w.show(nav);
    w.runFor(0.5);
    auto wheel = planner->plannerView()->timeWheel();
    double step = 3;
    for (auto _ : state) {
        wheel->translateTimeIntervalByOffset(step);
        step = -step * 1.01;  // back and forth over the day
        auto frame = w.snapshot(3);
        benchmark::DoNotOptimize(frame);
    }
    platform::Animator::shared().cancelAll();
}
BENCHMARK(BM_WheelDragStepDrawnAt3x)->Unit(benchmark::kMillisecond);

// The same step without the picture: what the wheel's report sets off in the model and the views.
void BM_WheelDragStepWithoutDrawing(benchmark::State& state) {
    static Scratch scratch;
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto planner = PlannerViewController::create();
    auto nav = platform::NavigationController::create(planner);
    w.show(nav);
    w.runFor(0.5);
    auto wheel = planner->plannerView()->timeWheel();
    double step = 3;
    for (auto _ : state) {
        wheel->translateTimeIntervalByOffset(step);
        step = -step * 1.01;
        w.window().layoutIfNeeded();
    }
    platform::Animator::shared().cancelAll();
}
BENCHMARK(BM_WheelDragStepWithoutDrawing)->Unit(benchmark::kMillisecond);

void BM_OpenPlannerToFirstFrame(benchmark::State& state) {
    static Scratch scratch;
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto menu = platform::ViewController::create();
    auto nav = platform::NavigationController::create(menu);
    w.show(nav);
    for (auto _ : state) {
        auto screen = DetailViewController::controllerWithClassName(PlannerViewController::kClassName);
        nav->pushViewController(screen, false);
        w.runUntilIdle();
        auto frame = w.snapshot(3);
        benchmark::DoNotOptimize(frame);
        state.PauseTiming();
        nav->popViewController(false);
        screen.reset();
        platform::Animator::shared().cancelAll();
        w.runUntilIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPlannerToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_TwentyOpenCloseCyclesResidentGrowth(benchmark::State& state) {
    static Scratch scratch;
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto menu = platform::ViewController::create();
    auto nav = platform::NavigationController::create(menu);
    w.show(nav);
    auto cycle = [&] {
        auto screen = DetailViewController::controllerWithClassName(PlannerViewController::kClassName);
        nav->pushViewController(screen, false);
        w.runFor(0.5);
        nav->popViewController(false);
        screen.reset();
        platform::Animator::shared().cancelAll();
        w.runFor(0.5);
    };
    for (auto _ : state) {
        cycle();  // caches and fonts warm up once
        const double before = residentMegabytes();
        for (int i = 0; i < 20; ++i) cycle();
        state.counters["rss_growth_MB"] = residentMegabytes() - before;
    }
}
BENCHMARK(BM_TwentyOpenCloseCyclesResidentGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
