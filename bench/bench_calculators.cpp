// The calculators' costs: a value popover closing with Done on the depth-of-field screen (the
// model recomputed, the pad and pages refreshed, the phone screen drawn at 3x); the
// depth-of-field table's first appearance (grid built and drawn) and one scrolled frame of it;
// one inverse focal-length solve; and one finger step turning the star-trail drawing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "calculators/dof/DofClassicViewController.h"
#include "calculators/dof/DofInverseViewController.h"
#include "calculators/night/NightStarTrailCalculatorViewController.h"
#include "calculators/tables/DofTableViewController.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "photo/inputs/DistanceInputViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "shell/Database.h"
#include "ui/SVManagedObjectContexts.h"

namespace {

using namespace skyvela;

struct Stores {
    std::unique_ptr<Database> db;
    std::shared_ptr<SVManagedObjectContexts> contexts;
    Stores() {
        const auto dir = std::filesystem::temp_directory_path() / "skyvela-bench-calculators";
        std::filesystem::create_directories(dir);
        setenv("SKYVELA_HOME", dir.c_str(), 1);
        db = std::make_unique<Database>((dir / "Skyvela.sqlite").string(),
                                        std::string(SKYVELA_GENERATED_DIR) + "/SkyvelaStatic.sqlite");
        contexts = SVManagedObjectContexts::managedObjectContextsWithUser(db->managedObjectContext(),
                                                                          db->staticManagedObjectContext());
        skyvelaUserDefaults().setInteger(1, "global_camera");
    }
};

Stores& stores() {
    static Stores s;
    return s;
}

void BM_DofPopoverDoneAndRedraw(benchmark::State& state) {
    auto screen = DofClassicViewController::create();
    screen->setManagedObjectContexts(stores().contexts);
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    w.show(platform::NavigationController::create(screen));
    w.settle();
    auto popover = DistanceInputViewController::create("", 5);
    float distance = 3;
    for (auto _ : state) {
        popover->setDistanceValue(distance);
        distance = distance > 20 ? 3 : distance + 0.5f;
        screen->inputViewControllerWillCloseWithDone(*popover);
        w.window().setNeedsDisplay();
        auto image = w.snapshot(3);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_DofPopoverDoneAndRedraw)->Unit(benchmark::kMillisecond);

void BM_DofTableFirstShow(benchmark::State& state) {
    for (auto _ : state) {
        auto screen = DofTableViewController::create();
        screen->setManagedObjectContexts(stores().contexts);
        platform::TestWindow w(platform::DeviceProfile::phonePortrait());
        w.show(platform::NavigationController::create(screen));
        auto image = w.snapshot(3);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_DofTableFirstShow)->Unit(benchmark::kMillisecond);

void BM_DofTableScrollFrame(benchmark::State& state) {
    auto screen = DofTableViewController::create();
    screen->setManagedObjectContexts(stores().contexts);
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    w.show(platform::NavigationController::create(screen));
    w.settle();
    auto* grid = screen->tableView()->gridView();
    auto* section = grid->section(1);
    double y = 0, x = 0;
    for (auto _ : state) {
        y = y > 2000 ? 0 : y + 37;
        x = x > 600 ? 0 : x + 23;
        grid->scrollFromSection(*section, x, y);
        w.window().setNeedsDisplay();
        auto image = w.snapshot(3);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_DofTableScrollFrame)->Unit(benchmark::kMillisecond);

void BM_InverseFocalLengthSolve(benchmark::State& state) {
    auto screen = DofInverseViewController::create();
    screen->setManagedObjectContexts(stores().contexts);
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    w.show(platform::NavigationController::create(screen));
    w.settle();
    auto model = screen->dofModel();
    for (auto _ : state) {
        model->setInverseDepthOfField(6.15f);
        benchmark::DoNotOptimize(screen->calculateValuesForFocalLength());
    }
}
BENCHMARK(BM_InverseFocalLengthSolve)->Unit(benchmark::kMicrosecond);

// One finger step around the pole of the star-trail drawing: the angle and the time recomputed, the
// pad refreshed and the phone screen drawn at 3x.
void BM_StarTrailDragRedraw(benchmark::State& state) {
    auto screen = NightStarTrailCalculatorViewController::create();
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    w.show(platform::NavigationController::create(screen));
    w.settle();
    auto* drawing = screen->starTrailView()->starTrailsView();
    const platform::Point c = drawing->convertPoint(drawing->circleCenter(), nullptr);
    auto onRing = [c](double degrees) {
        const double r = degrees * 3.141592653589793 / 180;
        return platform::Point{c.x + 80 * std::cos(r), c.y + 80 * std::sin(r)};
    };
    // Back and forth over half a turn, so the trails keep changing length.
    double degrees = 0, step = -3;
    w.touchDown(onRing(degrees));
    for (auto _ : state) {
        if (degrees + step < -180 || degrees + step > 0) step = -step;
        degrees += step;
        w.touchMove(onRing(degrees));
        auto image = w.snapshot(3);
        benchmark::DoNotOptimize(image);
    }
    w.touchUp(onRing(degrees));
}
BENCHMARK(BM_StarTrailDragRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
