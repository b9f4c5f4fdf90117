// The calculator screens at the sizes the application meets: the camera picker opened over the
// 3,648 shipped cameras (fetch, brand sections, side index, the first cells), one search keystroke
// in it, and one tick of the countdown timer.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "calculators/cameras/CameraSettingsViewController.h"
#include "calculators/timer/TimerViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "shell/Database.h"

using namespace skyvela;

namespace {

const std::string kStatic = std::string(SKYVELA_GENERATED_DIR) + "/SkyvelaStatic.sqlite";

std::string scratch(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / "skyvela-bench-calculators" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

void BM_CameraPickerOpen(benchmark::State& state) {
    Database db(scratch("open") + "/Skyvela.sqlite", kStatic);
    auto contexts = SVManagedObjectContexts::managedObjectContextsWithUser(db.managedObjectContext(),
                                                                          db.staticManagedObjectContext());
    platform::TestWindow window;
    for (auto _ : state) {
        db.staticManagedObjectContext()->reset();
        auto picker = CameraSettingsViewController::create();
        picker->setManagedObjectContexts(contexts);
        auto nav = platform::NavigationController::create(picker);
        window.show(nav);
        window.settle();
        benchmark::DoNotOptimize(picker->sectionIndexTitles().size());
        benchmark::DoNotOptimize(picker->tableView()->visibleCells().size());
    }
}
BENCHMARK(BM_CameraPickerOpen)->Unit(benchmark::kMillisecond);

void BM_CameraPickerSearchKeystroke(benchmark::State& state) {
    Database db(scratch("search") + "/Skyvela.sqlite", kStatic);
    auto contexts = SVManagedObjectContexts::managedObjectContextsWithUser(db.managedObjectContext(),
                                                                          db.staticManagedObjectContext());
    platform::TestWindow window;
    auto picker = CameraSettingsViewController::create();
    picker->setManagedObjectContexts(contexts);
    window.show(platform::NavigationController::create(picker));
    window.settle();
    const char* texts[] = {"c", "ca", "can", "cano", "canon", "canon ", "canon r", "canon r6"};
    std::size_t i = 0;
    for (auto _ : state) {
        picker->searchDisplayControllerShouldReloadTableForSearchString(texts[i++ % 8]);
        benchmark::DoNotOptimize(picker->numberOfBrands());
    }
}
BENCHMARK(BM_CameraPickerSearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_TimerTick(benchmark::State& state) {
    platform::TestWindow window;
    Timelapse lapse(25, 10, 3600 * 90, 24);
    lapse.setShootingInterval(2);
    auto timer = TimerViewController::create();
    timer->setTimeWithTimelapseModel(lapse);
    window.show(platform::NavigationController::create(timer));
    window.settle();
    for (auto _ : state) {
        timer->updateTimer();
        if (timer->secondsLeft() < 10) timer->setTimeWithTimelapseModel(lapse);
    }
}
BENCHMARK(BM_TimerTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
