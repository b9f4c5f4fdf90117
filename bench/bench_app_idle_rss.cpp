// Memory of the application at rest: the process's resident set after start-up has drawn the
// main menu (phone, 3x) and the loop has gone idle, without a display. Reported as counters in
// MB (the goal: at most 80 MB); the time is that of the start.
#include <benchmark/benchmark.h>

#include "BenchAppLaunch.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "shell/ApplicationSkyvela.h"
#include "shell/Database.h"
#include "shell/SkyvelaAppDelegate.h"
#include "shell/WhatsNewCardsViewController.h"

namespace {

namespace fs = std::filesystem;

// A line of /proc/self/status ("VmRSS", "VmHWM") in MB.
double statusMegabytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return 0;
}

void BM_IdleResidentSetAfterTheMenu(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / "skyvela-bench-idle-rss";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const platform::DeviceProfile profile = platform::DeviceProfile::phonePortrait();
    platform::Screen::main().setProfile(profile);
    auto& defaults = skyvela::skyvelaUserDefaults();
    defaults.setBool(true, skyvela::kUserDefaultsTrackAnalytics);
    defaults.setObject(platform::PlistValue(skyvela::ApplicationSkyvela::appVersion()), skyvela::kUserDefaultsAppVersion);
    for (auto _ : state) {
        auto launched = benchsupport::launchToFirstFrame(dir, profile);
        platform::main_clock::runFor(5);  // the menu's entrance animations end; the loop rests
        state.counters["idle_rss_MB"] = statusMegabytes("VmRSS");
        state.counters["peak_rss_MB"] = statusMegabytes("VmHWM");
        state.PauseTiming();
        benchsupport::shutDown(launched);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IdleResidentSetAfterTheMenu)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
