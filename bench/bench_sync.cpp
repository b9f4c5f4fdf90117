// The folder sync at the sizes of a well-used store: the first attach of 1,000 plans, 1,000
// points and 200 photos of 2 MB (export on one machine, import on another), a merge after one
// edit, and the memory the first exchange adds at its peak (counter "peak_growth_MB").
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/cloud/FolderStoreGroup.h"
#include "platform/foundation/RunLoop.h"
#include "shell/CustomPoi.h"
#include "shell/Database.h"
#include "shell/Planning.h"
#include "shell/PlanningImage.h"
#include "shell/backup/BackupViewController.h"
#include "platform/graphics/Image.h"
#include <cairo.h>

using namespace skyvela;
namespace fs = std::filesystem;

namespace {

const std::string kStatic = std::string(SKYVELA_GENERATED_DIR) + "/SkyvelaStatic.sqlite";

double rssMB() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The peak resident size since resetPeak() (VmHWM after "5" went to clear_refs).
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
double peakMB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

struct Machine {
    std::unique_ptr<Database> db;
    std::shared_ptr<platform::FolderStoreGroup> group;

    Machine(const fs::path& dir, const fs::path& folder) {
        fs::create_directories(dir);
        db = std::make_unique<Database>((dir / "Skyvela.sqlite").string(), kStatic);
        auto store = std::make_shared<platform::FolderCloudFileStore>(folder.string(), platform::FolderStoreGroup::kSchemaVersion);
        group = platform::FolderStoreGroup::create("MainStore.v2", db->persistentStoreCoordinator(), store);
        group->setWatchThreadEnabled(false);
    }
    void attach() {
        // The attach runs on the group's worker and completes on the main loop.
        bool done = false;
        group->attachPersistentStore([&](std::optional<platform::Error>) { done = true; });
        platform::RunLoop::main().runUntil([&] { return done; }, 600);
    }
};

void fill(Database& db) {
    auto ctx = db.managedObjectContext();
    for (int i = 0; i < 1000; ++i) {
        auto plan = ctx->insertNewObject<Planning>();
        plan->setName("Plan " + std::to_string(i));
        plan->setDate(platform::Date(i * 3600.0));
        if (i < 200) {
            auto photo = ctx->insertNewObject<PlanningImage>();
            photo->setImage(platform::Data(2 * 1024 * 1024, static_cast<std::uint8_t>(i)));
            plan->addNewImage(photo);
        }
        auto poi = ctx->insertNewObject<CustomPoi>();
        poi->setValue("Point " + std::to_string(i), "name");
        poi->setValue(45.0 + i * 1e-3, "latitude");
    }
    ctx->save();
}

// Fills the store at `path` in a child process, so this process's memory does not start out
// holding the photos.
void fillElsewhere(const fs::path& dir) {
    const pid_t pid = fork();
    if (pid == 0) {
        {
            Machine m(dir, dir.parent_path() / "cloud");
            fill(*m.db);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

fs::path scratch() {
    auto dir = fs::temp_directory_path() / "skyvela-bench-sync";
    fs::remove_all(dir);
    fs::create_directories(dir / "cloud");
    return dir;
}

void BM_FirstAttachExport(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path dir = scratch();
        fillElsewhere(dir / "a");
        Machine a(dir / "a", dir / "cloud");
        const double before = rssMB();
        resetPeak();
        state.ResumeTiming();
        a.attach();
        a.group->exportChanges();
        state.counters["peak_growth_MB"] = peakMB() - before;
    }
}
BENCHMARK(BM_FirstAttachExport)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FirstImport(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path dir = scratch();
        fillElsewhere(dir / "a");
        {
            Machine a(dir / "a", dir / "cloud");
            a.attach();
            a.group->exportChanges();
        }
        Machine b(dir / "b", dir / "cloud");
        b.attach();
        const double before = rssMB();
        resetPeak();
        state.ResumeTiming();
        b.group->importChanges();
        state.counters["peak_growth_MB"] = peakMB() - before;
        state.counters["sets"] = static_cast<double>(b.group->appliedSetCount());
    }
}
BENCHMARK(BM_FirstImport)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MergeAfterOneEdit(benchmark::State& state) {
    const fs::path dir = scratch();
    Machine a(dir / "a", dir / "cloud");
    fill(*a.db);
    a.attach();
    a.group->exportChanges();
    Machine b(dir / "b", dir / "cloud");
    b.attach();
    b.group->importChanges();
    auto plans = a.db->managedObjectContext()->fetch<Planning>(Planning::fetchRequest());
    int n = 0;
    for (auto _ : state) {
        plans.front()->setName("Edited " + std::to_string(++n));
        a.db->managedObjectContext()->save();
        a.group->exportChanges();
        b.group->importChanges();
    }
}
BENCHMARK(BM_MergeAfterOneEdit)->Unit(benchmark::kMillisecond);

// A backup of the same store, with photos that are real pictures of about 2 MB each (re-encoded
// into the archive).
void BM_Backup(benchmark::State& state) {
    const fs::path dir = scratch();
    Database db((dir / "Skyvela.sqlite").string(), kStatic);
    fill(db);
    // Replace the stand-in bytes with one noisy JPEG of about 2 MB.
    std::vector<std::uint8_t> pixels;
    {
        const int w = 1600, h = 1200;
        auto surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        auto* data = cairo_image_surface_get_data(surface);
        std::uint32_t x = 12345;
        for (int i = 0; i < w * h * 4; ++i) {
            x = x * 1103515245u + 12345u;
            data[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(x >> 24);
        }
        cairo_surface_mark_dirty(surface);
        pixels = platform::Image::fromSurface(surface, 1)->jpegData(0.9);
        cairo_surface_destroy(surface);
    }
    auto ctx = db.managedObjectContext();
    for (auto& photo : ctx->fetch<PlanningImage>(platform::FetchRequest("PlanningImage"))) {
        photo->setImage(pixels);
        photo->setMediaType(std::string(kUTTypeImage));
    }
    ctx->save();
    ctx->reset();
    state.counters["photo_MB"] = static_cast<double>(pixels.size()) / (1024.0 * 1024.0);
    for (auto _ : state) BackupViewController::writeBackup(ctx, (dir / "backup.kmz").string(), true, true, state.range(0) != 0);
}
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
