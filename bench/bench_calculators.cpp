// The calculators' costs: a value popover closing with Done on the depth-of-field screen (the
// model recomputed, the pad and pages refreshed, the phone screen drawn at 3x); the
// depth-of-field table's first appearance (grid built and drawn) and one scrolled frame of it;
// and one inverse focal-length solve.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "calculators/dof/DofClassicViewController.h"
#include "calculators/dof/DofInverseViewController.h"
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

}  // namespace

BENCHMARK_MAIN();
