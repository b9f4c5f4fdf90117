// The desktop widgets: one timeline of each kind (the large sun computes the most), start to PNG
// of the program (the plans widget over a store of 1,000 plans), the memory of an idle widget
// window (with a display) and the wake-ups of its schedule in an hour of wall clock. The Today
// panels: the information panel's update (model, texts, layout), the night data with and without
// the search for the next visible night, the place options over 1,000 saved plans and points, and
// start to PNG of each panel.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <chrono>
#include <thread>
#include <filesystem>
#include <fstream>
#include <spawn.h>

#include "core/astro/CachedCalendar.h"
#include "extensions/intents/IntentHandler.h"
#include "extensions/today/TodayView.h"
#include "extensions/today/TodayViewModel.h"
#include "extensions/widget/WidgetCommand.h"
#include "extensions/widget/WidgetKinds.h"
#include "shell/CustomPoi.h"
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
    double cpuSeconds = 0;
    int runs = 0;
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
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        posix_spawn_file_actions_destroy(&actions);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("skyvela-widget failed");
        cpuSeconds += usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1e-6;
        ++runs;
    }
    // The program's own processor time (user and system) per run: on a busy machine the wall
    // time above also counts the waits for a processor.
    if (runs > 0) state.counters["program_cpu_ms"] = cpuSeconds * 1000.0 / runs;
}
void BM_StartToPngSkyvelaLarge(benchmark::State& s) { runProgram(s, {"--kind", "SkyvelaWidget", "--family", "large"}); }
void BM_StartToPngPlansOver1000(benchmark::State& s) { runProgram(s, {"--kind", "PlansWidget", "--family", "medium"}); }
BENCHMARK(BM_StartToPngSkyvelaLarge)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartToPngPlansOver1000)->Unit(benchmark::kMillisecond)->Iterations(10);

long kilobytesIn(const std::string& file, const std::string& field) {
    std::ifstream in(file);
    std::string line;
    long total = 0;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) total += std::stol(line.substr(field.size() + 1));
    return total;
}

// An idle widget window of the program on the display (DISPLAY; e.g. under xvfb-run): its
// resident memory, its proportional share of the shared pages and the pages it alone holds, a
// few seconds after it drew its first frame.
void BM_IdleWindowMemory(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    const std::string dir = home();
    setenv("SKYVELA_HOME", dir.c_str(), 1);
    setenv("SKYVELA_RESOURCES", SKYVELA_RESOURCE_DIR, 1);
    std::vector<std::string> args = {SKYVELA_WIDGET_PROGRAM, "--kind", "SkyvelaWidget", "--family", "large"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    double rss = 0, pss = 0, own = 0;
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("skyvela-widget cannot be started");
            break;
        }
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const std::string proc = "/proc/" + std::to_string(pid);
        rss = kilobytesIn(proc + "/status", "VmRSS") / 1024.0;
        pss = kilobytesIn(proc + "/smaps_rollup", "Pss") / 1024.0;
        own = (kilobytesIn(proc + "/smaps_rollup", "Private_Clean") + kilobytesIn(proc + "/smaps_rollup", "Private_Dirty")) / 1024.0;
        ::kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    state.counters["rss_MB"] = rss;
    state.counters["pss_MB"] = pss;
    state.counters["private_MB"] = own;
}
BENCHMARK(BM_IdleWindowMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Wake-ups of an idle window over one hour of wall clock, its reload 30 minutes away each time
// (the schedule the window sleeps by; the window itself was watched under Xvfb, see the notes).
void BM_IdleWakeUpsPerHour(benchmark::State& state) {
    int wakes = 0;
    for (auto _ : state) {
        platform::WidgetReloadSchedule s;
        platform::Date now = platform::Date::fromTimeIntervalSince1970(1800000017.5);
        const platform::Date end = now.dateByAddingTimeInterval(3600);
        s.setReloadDate(now.dateByAddingTimeInterval(1800));
        wakes = 0;
        for (platform::Date next = now.dateByAddingTimeInterval(s.secondsToSleep(now)); !(end < next);
             next = now.dateByAddingTimeInterval(s.secondsToSleep(now))) {
            now = next;
            ++wakes;
            if (s.isDue(now)) s.setReloadDate(now.dateByAddingTimeInterval(1800));
        }
    }
    state.counters["wakeups_per_minute"] = wakes / 60.0;
}
BENCHMARK(BM_IdleWakeUpsPerHour);

// --- Today panels -----------------------------------------------------------------------------

skyvela::TodayViewModel todayModelAt(double lat, double lon, const char* iso) {
    skyvela::CachedCalendar::setTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Zurich"));
    skyvela::TodayViewModel m;
    m.setCurrentLocation(platform::LocationCoordinate2D{lat, lon});
    m.setFixedNow(*skyvela::parseWidgetDate(iso));
    return m;
}

void BM_TodayInfoUpdate(benchmark::State& state) {
    auto model = std::make_shared<skyvela::TodayViewModel>(todayModelAt(47.37, 8.54, "2026-06-16T19:00:00Z"));
    auto view = skyvela::TodayView::create({0, 0, 359, 400});
    view->setMarginInsets({0, 37, 39, 0});
    view->setShowExpanded(true);
    for (auto _ : state) {
        model->calculateData();
        view->updateData(model);
        benchmark::DoNotOptimize(view->contentHeight());
    }
}
BENCHMARK(BM_TodayInfoUpdate)->Unit(benchmark::kMillisecond);

void nightData(benchmark::State& state, double lat, const char* iso) {
    skyvela::TodayViewModel m = todayModelAt(lat, 8.54, iso);
    for (auto _ : state) {
        m.calculateNightData();
        benchmark::DoNotOptimize(m.dateNextVisiblity());
    }
}
// A window tonight; then none tonight and none in all 180 nights searched.
void BM_TodayNightData(benchmark::State& s) { nightData(s, 47.37, "2026-06-16T19:00:00Z"); }
void BM_TodayNightSearch180Days(benchmark::State& s) { nightData(s, 57.9, "2026-09-01T12:00:00Z"); }
BENCHMARK(BM_TodayNightData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TodayNightSearch180Days)->Unit(benchmark::kMillisecond);

void BM_LocationOptionsOver1000(benchmark::State& state) {
    static const std::string dir = [] {
        const std::string d = std::filesystem::temp_directory_path().string() + "/skyvela-bench-options";
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        skyvela::Database db(d + "/Skyvela.sqlite", d + "/none.sqlite");
        auto ctx = db.managedObjectContext();
        for (int i = 0; i < 500; ++i) {
            auto p = ctx->insertNewObject<skyvela::Planning>();
            p->setName((i % 2 ? "Lake night " : "Peak dawn ") + std::to_string(i));
            p->setLatitude(46.0 + i * 0.001);
            p->setLongitude(7.0 + i * 0.001);
            p->setTimezone(std::string("Europe/Zurich"));
            auto point = ctx->insertNewObject<skyvela::CustomPoi>();
            point->setName((i % 2 ? "Lake view " : "Ridge ") + std::to_string(i));
            point->setLatitude(45.0 + i * 0.001);
            point->setLongitude(8.0 + i * 0.001);
        }
        ctx->save();
        return d;
    }();
    auto saved = skyvela::IntentHandler::savedPlacesIn(dir + "/Skyvela.sqlite");
    skyvela::IntentHandler handler(
        [](const std::string&, platform::Geocoder::Completion c) { c({}, std::nullopt); }, saved);
    std::size_t items = 0;
    for (auto _ : state) {
        handler.provideLocationOptionsCollectionForLocationSelector(
            skyvela::LocationSelectorIntent(), std::string("lake"),
            [&](const skyvela::INObjectCollection& c, const std::optional<platform::Error>&) { items = c.sections.back().items.size(); });
    }
    state.counters["options"] = static_cast<double>(items);
}
BENCHMARK(BM_LocationOptionsOver1000)->Unit(benchmark::kMillisecond);

void BM_PanelStartToPngInfo(benchmark::State& s) { runProgram(s, {"--panel", "info", "--mode", "expanded"}); }
void BM_PanelStartToPngNight(benchmark::State& s) { runProgram(s, {"--panel", "night"}); }
void BM_PanelStartToPngEventsOver1000(benchmark::State& s) { runProgram(s, {"--panel", "events", "--mode", "expanded"}); }
BENCHMARK(BM_PanelStartToPngInfo)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PanelStartToPngNight)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PanelStartToPngEventsOver1000)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
