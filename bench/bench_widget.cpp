// The desktop widgets: one timeline of each kind (the large sun computes the most), start to PNG
// of the program (the plans widget over a store of 1,000 plans), the memory of a drawn widget and
// the wake-ups of an idle widget window in an hour of wall clock.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <spawn.h>

#include "extensions/widget/WidgetKinds.h"
#include "extensions/widget/WidgetViews.h"
#include "platform/ui/Renderer.h"
#include "platform/widgets/WidgetReloadSchedule.h"
#include "shell/Database.h"
#include "shell/Planning.h"
#include "shell/PlanningImage.h"

extern char** environ;

namespace {

using platform::WidgetFamily;

void timelineOf(benchmark::State& state, const char* kind, WidgetFamily family) {
    skyvela::LocationServices services;
    services.zoneForCoordinate = [](platform::LocationCoordinate2D) {
        return platform::TimeZone::timeZoneWithName("Europe/Zurich");
    };
    skyvela::WidgetConfiguration c;
    c.location = skyvela::WidgetPlace{{46.02, 7.75}, std::string("Zermatt")};
    skyvela::PlaceWidgetProvider provider(kind, services);
    for (auto _ : state) {
        std::optional<platform::Timeline<skyvela::WidgetEntry>> t;
        provider.getTimeline(c, family, [&](platform::Timeline<skyvela::WidgetEntry> got) { t = std::move(got); });
        benchmark::DoNotOptimize(t);
    }
}
void BM_TimelineSunSmall(benchmark::State& s) { timelineOf(s, skyvela::kSunWidgetKind, WidgetFamily::systemSmall); }
void BM_TimelineSkyvelaLarge(benchmark::State& s) { timelineOf(s, skyvela::kSkyvelaWidgetKind, WidgetFamily::systemLarge); }
void BM_TimelineMoonMedium(benchmark::State& s) { timelineOf(s, skyvela::kMoonWidgetKind, WidgetFamily::systemMedium); }
void BM_TimelineMilkyWay(benchmark::State& s) { timelineOf(s, skyvela::kGalacticCenterWidgetKind, WidgetFamily::systemSmall); }
BENCHMARK(BM_TimelineSunSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimelineSkyvelaLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimelineMoonMedium)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimelineMilkyWay)->Unit(benchmark::kMillisecond);

std::string home() {
    static const std::string dir = [] {
        const std::string d = std::filesystem::temp_directory_path().string() + "/skyvela-bench-widget";
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        std::ofstream(d + "/location.json") << R"({"latitude": 46.0207, "longitude": 7.7491})";
        // 1,000 plans, most of them ahead, each with photos (about 200 MB in all).
        skyvela::Database db(d + "/Skyvela.sqlite", d + "/none.sqlite");
        auto ctx = db.managedObjectContext();
        const platform::Date now = platform::Date::now();
        const std::vector<std::uint8_t> photo(200 * 1024, 0x5a);
        for (int i = 0; i < 1000; ++i) {
            auto p = ctx->insertNewObject<skyvela::Planning>();
            p->setName("Plan " + std::to_string(i));
            p->setDate(now.dateByAddingTimeInterval(3600.0 * (i - 100)));
            p->setTimezone(std::string("Europe/Zurich"));
            auto image = ctx->insertNewObject<skyvela::PlanningImage>();
            image->setImage(platform::Data(photo));
            image->setMediaType(std::string("image/jpeg"));
            image->setPlanning(p);
        }
        ctx->save();
        return d;
    }();
    return dir;
}

void runProgram(benchmark::State& state, std::vector<std::string> args) {
    const std::string dir = home();
    setenv("SKYVELA_HOME", dir.c_str(), 1);
    setenv("SKYVELA_RESOURCES", SKYVELA_RESOURCE_DIR, 1);
    args.insert(args.begin(), SKYVELA_WIDGET_PROGRAM);
    args.push_back("--png");
    args.push_back(dir + "/out.png");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid = 0;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("skyvela-widget cannot be started");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("skyvela-widget failed");
    }
}
void BM_StartToPngSkyvelaLarge(benchmark::State& s) { runProgram(s, {"--kind", "SkyvelaWidget", "--family", "large"}); }
void BM_StartToPngPlansOver1000(benchmark::State& s) { runProgram(s, {"--kind", "PlansWidget", "--family", "medium"}); }
BENCHMARK(BM_StartToPngSkyvelaLarge)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartToPngPlansOver1000)->Unit(benchmark::kMillisecond)->Iterations(10);

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// What an idle widget window holds: its entry, its view tree and one frame at 2x.
void BM_IdleWidgetMemory(benchmark::State& state) {
    for (auto _ : state) {
        skyvela::PlaceWidgetProvider provider(skyvela::kSkyvelaWidgetKind, {});
        skyvela::WidgetConfiguration c;
        c.location = skyvela::WidgetPlace{{46.02, 7.75}, std::string("Zermatt")};
        std::optional<platform::Timeline<skyvela::WidgetEntry>> t;
        provider.getTimeline(c, WidgetFamily::systemLarge, [&](auto got) { t = std::move(got); });
        auto view = skyvela::widgetEntryView(skyvela::kSkyvelaWidgetKind, t->entries[0], WidgetFamily::systemLarge, false);
        view->layoutAsRoot(platform::sizeForWidgetFamily(WidgetFamily::systemLarge));
        auto frame = platform::Renderer::renderToImage(*view, 2);
        benchmark::DoNotOptimize(frame);
    }
    state.counters["rss_MB"] = static_cast<double>(residentKilobytes()) / 1024.0;
}
BENCHMARK(BM_IdleWidgetMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// Wake-ups of an idle window over one hour of wall clock, its reload 30 minutes away each time.
void BM_IdleWakeUpsPerHour(benchmark::State& state) {
    int wakes = 0;
    for (auto _ : state) {
        platform::WidgetReloadSchedule s;
        platform::Date now = platform::Date::fromTimeIntervalSince1970(1800000017.5);
        const platform::Date end = now.dateByAddingTimeInterval(3600);
        s.setReloadDate(now.dateByAddingTimeInterval(1800));
        wakes = 0;
        while (now < end) {
            now = now.dateByAddingTimeInterval(s.secondsToSleep(now));
            ++wakes;
            if (s.isDue(now)) s.setReloadDate(now.dateByAddingTimeInterval(1800));
        }
    }
    state.counters["wakeups_per_minute"] = wakes / 60.0;
}
BENCHMARK(BM_IdleWakeUpsPerHour);

}  // namespace

BENCHMARK_MAIN();
