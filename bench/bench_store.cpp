// The object store at the sizes the application meets: the camera picker's sorted list of the
// static store, look-ups by number, the points of interest, saving plans with photos into the
// user store, the plans widget's query while unsaved changes are pending, the picker's search as
// typed, and fetches of many shapes (the store's statement cache).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <vector>

#include "shell/Camera.h"
#include "shell/Database.h"
#include "shell/Planning.h"
#include "shell/PlanningImage.h"
#include "shell/Poi.h"

using namespace skyvela;

namespace {

const std::string kStatic = std::string(SKYVELA_GENERATED_DIR) + "/SkyvelaStatic.sqlite";

std::string scratch(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / "skyvela-bench-store" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

void BM_CameraPickerList(benchmark::State& state) {
    Database db(scratch("picker") + "/Skyvela.sqlite", kStatic);
    auto ctx = db.staticManagedObjectContext();
    auto request = Camera::fetchRequest();
    request.setSortDescriptors({{"brand.name", true, true}, {"model", true, true}});
    for (auto _ : state) {
        ctx->reset();
        benchmark::DoNotOptimize(ctx->executeFetchRequest(request).size());
    }
}
BENCHMARK(BM_CameraPickerList)->Unit(benchmark::kMillisecond);

void BM_CameraById(benchmark::State& state) {
    Database db(scratch("byid") + "/Skyvela.sqlite", kStatic);
    auto ctx = db.staticManagedObjectContext();
    std::int32_t id = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Camera::loadCameraWithId(id, *ctx));
        id = id % 3000 + 1;
    }
}
BENCHMARK(BM_CameraById)->Unit(benchmark::kMicrosecond);

void BM_AllPointsOfInterest(benchmark::State& state) {
    Database db(scratch("pois") + "/Skyvela.sqlite", kStatic);
    auto ctx = db.staticManagedObjectContext();
    for (auto _ : state) {
        ctx->reset();
        benchmark::DoNotOptimize(ctx->executeFetchRequest(Poi::fetchRequest()).size());
    }
}
BENCHMARK(BM_AllPointsOfInterest)->Unit(benchmark::kMillisecond);

void BM_SaveHundredPlansWithPhotos(benchmark::State& state) {
    Database db(scratch("save") + "/Skyvela.sqlite", kStatic);
    auto ctx = db.managedObjectContext();
    const platform::Data bytes(200 * 1024, 7);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            auto plan = ctx->insertNewObject<Planning>();
            plan->setName(std::string("Plan"));
            plan->setDate(platform::Date(i * 3600.0));
            auto photo = ctx->insertNewObject<PlanningImage>();
            photo->setImage(bytes);
            plan->addNewImage(photo);
        }
        ctx->save();
    }
}
BENCHMARK(BM_SaveHundredPlansWithPhotos)->Unit(benchmark::kMillisecond);

void BM_NextPlansWithPendingChanges(benchmark::State& state) {
    Database db(scratch("widget") + "/Skyvela.sqlite", kStatic);
    auto ctx = db.managedObjectContext();
    for (int i = 0; i < 1000; ++i) ctx->insertNewObject<Planning>()->setDate(platform::Date(i * 86400.0));
    ctx->save();
    ctx->insertNewObject<Planning>()->setDate(platform::Date(500.5 * 86400.0));  // unsaved
    auto request = Planning::fetchRequest();
    request.setPredicate(platform::Predicate::predicateWithFormat("date >= %@", {platform::Date(500 * 86400.0)}));
    request.setSortDescriptors({{"date"}});
    request.setFetchLimit(4);
    for (auto _ : state) benchmark::DoNotOptimize(ctx->executeFetchRequest(request).size());
}
BENCHMARK(BM_NextPlansWithPendingChanges)->Unit(benchmark::kMillisecond);

// The camera picker's search as typed: every preset camera's brand and model against a text
// folded as the search folds it ([cdw]), a short one and one of 2000 digits (typing held down).
void BM_CameraSearch(benchmark::State& state) {
    Database db(scratch("search") + "/Skyvela.sqlite", kStatic);
    auto ctx = db.staticManagedObjectContext();
    const std::string typed = state.range(0) == 0 ? std::string("canon") : std::string(2000, '7');
    auto request = Camera::fetchRequest();
    request.setPredicate(platform::Predicate::predicateWithFormat("(brand.name contains[cdw] %@) OR (model contains[cdw] %@)",
                                                                  {typed, typed}));
    std::size_t found = 0;
    for (auto _ : state) {
        ctx->reset();
        found += ctx->executeFetchRequest(request).size();
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_CameraSearch)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond);

// The memory the process has allocated, in MB.
double allocatedMB() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Fetches of 900 shapes (lists of names of every length from 1 to 900, as an import's look-ups
// and a sync's make them): the store keeps a prepared statement for the most recent texts only,
// so what it holds stays flat ("statements", "heldMB": the memory still allocated afterwards).
void BM_FetchesOfManyShapes(benchmark::State& state) {
    Database db(scratch("shapes") + "/Skyvela.sqlite", kStatic);
    auto ctx = db.managedObjectContext();
    for (int i = 0; i < 100; ++i) ctx->insertNewObject<Planning>()->setName("Plan " + std::to_string(i));
    ctx->save();
    const double before = allocatedMB();
    std::size_t found = 0;
    for (auto _ : state) {
        for (int k = 1; k <= 900; ++k) {
            std::vector<platform::Predicate::Ptr> any;
            for (int j = 0; j < k; ++j)
                any.push_back(platform::Predicate::comparison("name", platform::ComparisonOperator::Equal,
                                                              platform::PredicateOperand("Plan " + std::to_string(j % 100))));
            auto request = Planning::fetchRequest();
            request.setPredicate(platform::Predicate::orPredicate(std::move(any)));
            found += ctx->executeFetchRequest(request).size();
            ctx->reset();
        }
    }
    benchmark::DoNotOptimize(found);
    state.counters["statements"] = static_cast<double>(db.persistentStoreCoordinator()->cachedStatementCount());
    state.counters["heldMB"] = allocatedMB() - before;
}
BENCHMARK(BM_FetchesOfManyShapes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
