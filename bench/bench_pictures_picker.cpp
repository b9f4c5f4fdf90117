// The pictures picker over a folder holding a 600 MB file named .jpg (a JPEG's first bytes, then
// nothing: a hole, so no disk is taken) beside three photos of 2400 × 1600: how long the main
// loop is held at most while the picker opens and its thumbnails come (open_longest_ms), and
// while a tap on the large file is answered (pick_longest_ms; target for both: 50 ms, a few
// frames), and how much memory a process that opens the picker and picks the large file takes
// at most beyond one that only starts (peak_added_MB; target: 200 MB).
//
//   taskset -c 0,1 bench_pictures_picker --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/ui/TestWindow.h"
#include "ui/PicturesPickerController.h"

using namespace skyvela;

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("skyvela-bench-picker-" + std::to_string(::getpid()));
        fs::create_directories(d);
        {
            std::ofstream out(d / "big.jpg", std::ios::binary);
            out.write("\xFF\xD8\xFF\xE0", 4);
        }
        fs::resize_file(d / "big.jpg", 600ull * 1024 * 1024);
        auto ctx = platform::BitmapContext::create({2400, 1600}, 1, true);
        ctx->setFillColor(platform::Color(0.1, 0.2, 0.45, 1));
        ctx->fillRect({0, 0, 2400, 1600});
        const auto jpeg = ctx->makeImage()->jpegData(0.85);
        for (const char* name : {"lake.jpg", "ridge.jpg", "stars.jpg"})
            std::ofstream(d / name, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()),
                                                            static_cast<std::streamsize>(jpeg.size()));
        return d;
    }();
    return dir;
}

struct Picks : PicturesPickerDelegate {
    std::string path;
    void picturesPickerDidPick(PicturesPickerController&, std::shared_ptr<platform::Image>, const std::string& p) override {
        path = p;
    }
};

using Clock = std::chrono::steady_clock;

// Runs the main loop in turns until `done` (at most 30 s); answers the longest turn.
template <class F>
double longestTurnUntil(F done, platform::TestWindow& w, double seconds = 30) {
    double longest = 0;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (!done() && Clock::now() < deadline) {
        const auto start = Clock::now();
        w.runFor(0.016);
        longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return longest;
}

struct Run {
    double open = 0, pick = 0;
};

// Opens the picker on the folder, waits for the three photos' thumbnails, then picks the large
// file and waits for the hand-over.
Run openAndPick() {
    Run run;
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto host = platform::ViewController::create();
    w.show(host);
    auto picks = std::make_shared<Picks>();
    const auto start = Clock::now();
    auto picker = PicturesPickerController::present(*host, picks, folder().string());
    const double presenting = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    auto* top = dynamic_cast<PicturesFolderViewController*>(picker->topViewController().get());
    const auto thumbnails = [&] {
        if (!top || !top->tableView()) return false;
        int shown = 0;
        for (int row = 0; row < static_cast<int>(top->pictures().size()); ++row)
            if (auto cell = top->tableView()->cellForRowAtIndexPath({1, row}); cell && cell->imageView()->image()) ++shown;
        return shown >= 3;
    };
    run.open = std::max(presenting, longestTurnUntil(thumbnails, w));
    const auto tapStart = Clock::now();
    picker->pick((folder() / "big.jpg").string());
    const double tapping = std::chrono::duration<double, std::milli>(Clock::now() - tapStart).count();
    run.pick = std::max(tapping, longestTurnUntil([&] { return !picks->path.empty(); }, w, 5));
    return run;
}

long childMaxRssKb(bool scenario) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (scenario) openAndPick();
        ::_exit(0);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    return usage.ru_maxrss;
}

void BM_PickerOverA600MBFile(benchmark::State& state) {
    folder();
    Run worst;
    for (auto _ : state) {
        const Run r = openAndPick();
        worst.open = std::max(worst.open, r.open);
        worst.pick = std::max(worst.pick, r.pick);
    }
    state.counters["open_longest_ms"] = worst.open;
    state.counters["pick_longest_ms"] = worst.pick;
    state.counters["peak_added_MB"] = static_cast<double>(childMaxRssKb(true) - childMaxRssKb(false)) / 1024.0;
}
BENCHMARK(BM_PickerOverA600MBFile)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(folder(), ec);
    return 0;
}
