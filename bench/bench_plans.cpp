// The plan screens at the sizes users reach: a page change of the gallery viewer (main-thread
// work only; the neighbours are decoded ahead in the background) and the plan list of 1,000
// plans up to its first drawn frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "planner/screen/plans/ProjectPlanningsViewController.h"
#include "shell/Database.h"
#include "shell/Planning.h"
#include "shell/PlanningImage.h"
#include "ui/SVManagedObjectContexts.h"
#include "ui/GalleryViewerViewController.h"

using namespace skyvela;

namespace {

std::string scratch(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / "skyvela-bench-plans" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

void BM_GalleryViewerPageChange(benchmark::State& state) {
    const std::string dir = scratch("viewer");
    Database db(dir + "/Skyvela.sqlite", dir + "/none.sqlite");
    auto ctx = db.managedObjectContext();
    std::vector<std::shared_ptr<platform::ManagedObject>> photos;
    for (int i = 0; i < 12; ++i) {
        auto canvas = platform::BitmapContext::create({1600, 1200}, 1, true);
        canvas->setFillColor(platform::Color::hsb(i / 12.0, 0.5, 0.8));
        canvas->fillRect({0, 0, 1600, 1200});
        auto p = ctx->insertNewObject<PlanningImage>();
        p->setImage(canvas->makeImage()->jpegData(0.8));
        p->setMediaType(std::string(kUTTypeImage));
        photos.push_back(p);
    }
    platform::TestWindow w;
    auto viewer = GalleryViewerViewController::create(photos);
    auto nav = platform::NavigationController::create(viewer);
    w.show(nav);
    w.settle();
    auto* pager = viewer->pagingScrollView();
    const double width = pager->bounds().width();
    std::size_t page = 0;
    for (auto _ : state) {
        state.PauseTiming();
        viewer->waitForPreloading();
        page = (page + 1) % photos.size();
        state.ResumeTiming();
        pager->setContentOffset({static_cast<double>(page) * width, 0});
        w.runUntilIdle();
    }
    viewer->waitForPreloading();
}
BENCHMARK(BM_GalleryViewerPageChange)->Unit(benchmark::kMillisecond);

void BM_PlanListFirstFrame(benchmark::State& state) {
    const std::string dir = scratch("list");
    Database db(dir + "/Skyvela.sqlite", dir + "/none.sqlite");
    auto ctx = db.managedObjectContext();
    for (int i = 0; i < 1000; ++i) {
        auto p = ctx->insertNewObject<Planning>();
        p->setName("Plan " + std::to_string(i));
        p->setDate(platform::Date(700000000.0 + i * 3600.0));
        p->setTimezone(std::string(i % 2 ? "Europe/Zurich" : "Asia/Tokyo"));
    }
    ctx->save();
    for (auto _ : state) {
        state.PauseTiming();
        ctx->reset();
        platform::TestWindow w;
        state.ResumeTiming();
        auto list = ProjectPlanningsViewController::create();
        list->setManagedObjectContexts(SVManagedObjectContexts::managedObjectContextsWithUser(ctx, nullptr));
        w.show(platform::NavigationController::create(list));
        benchmark::DoNotOptimize(w.snapshot());
    }
}
BENCHMARK(BM_PlanListFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
