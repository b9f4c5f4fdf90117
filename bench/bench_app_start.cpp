// Cold start of the application to its first drawn main menu, without a display: a new window
// of the phone's shape, a new application delegate on a new user store (the shipped static
// store), the whole start-up order, one layout pass and the first frame rendered at 3x.
// A returning user: the consent question was answered, so the frame shows the menu alone.
// The first start of the process is measured apart from the later ones.
#include <benchmark/benchmark.h>

#include "BenchAppLaunch.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/graphics/Image.h"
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

fs::path benchHome() { return fs::temp_directory_path() / "skyvela-bench-app-start"; }

void BM_ColdStartToFirstDrawnMenu(benchmark::State& state) {
    const platform::DeviceProfile profile = platform::DeviceProfile::phonePortrait();
    platform::Screen::main().setProfile(profile);
    auto& defaults = skyvela::skyvelaUserDefaults();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& [key, value] : defaults.dictionaryRepresentation()) defaults.removeObjectForKey(key);
        defaults.setBool(true, skyvela::kUserDefaultsTrackAnalytics);
        defaults.setObject(platform::PlistValue(skyvela::ApplicationSkyvela::appVersion()), skyvela::kUserDefaultsAppVersion);
        defaults.synchronize();
        const fs::path dir = benchHome() / ("run" + std::to_string(run++));
        fs::create_directories(dir);
        state.ResumeTiming();

        auto launched = benchsupport::launchToFirstFrame(dir, profile);

        state.PauseTiming();
        benchsupport::shutDown(launched);
        state.ResumeTiming();
    }
}
// The very first start of the process: fonts, images, string tables and the static store are
// loaded for the first time.
BENCHMARK(BM_ColdStartToFirstDrawnMenu)->Name("FirstStartOfTheProcess")->Unit(benchmark::kMillisecond)->Iterations(1);
// Later starts in the same process (what is shared between starts is already loaded).
BENCHMARK(BM_ColdStartToFirstDrawnMenu)->Unit(benchmark::kMillisecond)->Iterations(15)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    fs::remove_all(benchHome());
    fs::create_directories(benchHome());
    setenv("SKYVELA_HOME", benchHome().c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(benchHome());
    return 0;
}
