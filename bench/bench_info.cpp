// The sun page: one day of the model (rise, transit, set of sun and moon, twilight, 145 samples,
// the instant's values) and a redraw of the whole page on a phone.
//
//   bench_info --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "core/astro/CachedCalendar.h"
#include "core/astro/EkDateTime.h"
#include "core/geo/Formatters.h"
#include "info/BodyInfoManager.h"
#include "info/screen/SunInfoViewController.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;

namespace {

platform::Location turin() {
    platform::Location l;
    l.coordinate = {45.07, 7.69};
    l.horizontalAccuracy = 5;
    l.verticalAccuracy = -1;
    return l;
}

double mjdOf(int y, int mo, int d, int h) { return ephemeris::EkDateTime(y, mo, d, h, 0).ModifiedJulianDay(); }

void BM_SunDay(benchmark::State& state) {
    Formatters::sharedInstance().setTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Rome"));
    auto data = LocationInfoQuboData::create();
    data->setLocation(turin());
    data->setCurrentMjd(mjdOf(2024, 6, 21, 10));
    auto m = SunInfoManager::create(data);
    m->calculateDayData();
    if (m->mjdSunRise() < 0 || m->elevations().size() != 145) state.SkipWithError("the day was not computed");
    for (auto _ : state) {
        m->calculateDayData();
        benchmark::DoNotOptimize(m->timeToRiseSet());
    }
}
BENCHMARK(BM_SunDay)->Unit(benchmark::kMillisecond);

void BM_MoonDay(benchmark::State& state) {
    Formatters::sharedInstance().setTimeZone(*platform::TimeZone::timeZoneWithName("Australia/Sydney"));
    auto data = LocationInfoQuboData::create();
    platform::Location sydney = turin();
    sydney.coordinate = {-33.87, 151.21};
    data->setLocation(sydney);
    data->setCurrentMjd(mjdOf(2025, 11, 5, 14));
    auto m = MoonInfoManager::create(data);
    for (auto _ : state) {
        m->calculateDayData();
        benchmark::DoNotOptimize(m->isSupermoon());
    }
}
BENCHMARK(BM_MoonDay)->Unit(benchmark::kMillisecond);

void BM_SunPageRedraw(benchmark::State& state) {
    Formatters::sharedInstance().setTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Rome"));
    auto screen = SunInfoViewController::create();
    screen->quboData()->setLocation(turin());
    auto nav = platform::NavigationController::create(screen);
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    w.show(nav);
    w.settle();
    auto page = std::dynamic_pointer_cast<SunInfoMainViewController>(screen->currentViewController());
    page->locationUpdated(turin(), true);
    page->setMjd(mjdOf(2024, 6, 21, 10));
    for (auto _ : state) {
        page->displayData();
        w.window().setNeedsDisplay();
        auto image = w.snapshot(3);  // the phone's pixels
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_SunPageRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
