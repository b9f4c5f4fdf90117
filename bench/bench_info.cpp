// The sun page: one day of the model (rise, transit, set of sun and moon, twilight, 145 samples,
// the instant's values) and a redraw of the whole page on a phone.
//
//   bench_info --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "core/astro/CachedCalendar.h"
#include "core/astro/EkDateTime.h"
#include "core/geo/Formatters.h"
#include "core/astro/MoonDistancesYear.h"
#include "info/BodyInfoManager.h"
#include "info/MoonCalendarMonth.h"
#include "info/SunCalendarMonth.h"
#include "info/screen/SunInfoViewController.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;

namespace {

// The altitude is not set here and keeps its default. BM_MoonDay copies this location and replaces
// the coordinate, so a change to the accuracies reaches that case too.
platform::Location turin() {
    platform::Location l;
    l.coordinate = {45.07, 7.69};
    l.horizontalAccuracy = 5;
    l.verticalAccuracy = -1;
    return l;
}

// Minutes are fixed at 0, so this reaches whole hours. By the standard day count, 21 June 2024
// begins at 60482, and 10 h gives about 60482.4167.
double mjdOf(int y, int mo, int d, int h) { return ephemeris::EkDateTime(y, mo, d, h, 0).ModifiedJulianDay(); }

void BM_SunDay(benchmark::State& state) {
    // The formatters are shared by the whole process, so a zone set by one case stays for the
    // next. Setting it first in each case keeps the results independent of the order or filter of
    // a run.
    Formatters::sharedInstance().setTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Rome"));
    auto data = LocationInfoQuboData::create();
    data->setLocation(turin());
    data->setCurrentMjd(mjdOf(2024, 6, 21, 10));
    auto m = SunInfoManager::create(data);
    m->calculateDayData();
    // Checks an untimed first calculation. A negative rise time or a sample count other than 145
    // reports an error, and the timed loop below is then not entered.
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
    // Only the coordinate changes; the accuracies stay those of turin().
    sydney.coordinate = {-33.87, 151.21};
    data->setLocation(sydney);
    // Read as universal time, 14 h is already 01:00 on 6 November in Sydney (UTC+11 in summer), so
    // the local day is not the date written here.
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
    // The location is in the page's data before the window shows it and settles, so that setup
    // stays outside the timed loop.
    screen->quboData()->setLocation(turin());
    auto nav = platform::NavigationController::create(screen);
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    w.show(nav);
    w.settle();
    // The page is asked for after the window has settled. It must be a SunInfoMainViewController,
    // as the calls below go straight through the pointer.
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

// One month of the sun calendar (what the page computes at once for the month shown).
void BM_SunCalendarMonth(benchmark::State& state) {
    Formatters::sharedInstance().setTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Rome"));
    for (auto _ : state) {
        // The month comes before the year. A new object in each pass makes recalculateMonthDays
        // start without the last pass's days, and its construction is part of the time.
        SunCalendarMonth month(6, 2024, turin(), AzimuthManager());
        month.recalculateMonthDays();
        // June has 30 days, so another count means the calculation did not fill the month.
        if (month.monthDays().size() != 30) state.SkipWithError("the month was not computed");
        benchmark::DoNotOptimize(month.monthDays().data());
    }
}
BENCHMARK(BM_SunCalendarMonth)->Unit(benchmark::kMillisecond);

// Twelve months, as the worker fills them one after the other.
void BM_SunCalendarTwelveMonths(benchmark::State& state) {
    Formatters::sharedInstance().setTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Rome"));
    for (auto _ : state) {
        // One iteration is the whole year: a reported 24 ms would mean 2 ms per month, the figure
        // to hold against BM_SunCalendarMonth.
        for (int m = 1; m <= 12; ++m) {
            SunCalendarMonth month(m, 2025, turin(), AzimuthManager());
            month.recalculateMonthDays();
            benchmark::DoNotOptimize(month.monthDays().data());
        }
    }
}
BENCHMARK(BM_SunCalendarTwelveMonths)->Unit(benchmark::kMillisecond);

// A year of the moon distances tab (perigees, apogees, supermoons with their looks).
void BM_MoonDistancesYear(benchmark::State& state) {
    Formatters::sharedInstance().setTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Rome"));
    for (auto _ : state) {
        // Built anew in each pass, so no distances are carried over from the pass before.
        MoonDistancesYear year({45.07, 7.69}, 2025, CachedCalendar::cachedCalendar());
        year.recalculateDistances();
        benchmark::DoNotOptimize(year.perigees().data());
    }
}
BENCHMARK(BM_MoonDistancesYear)->Unit(benchmark::kMillisecond);

// The moon calendar's six months of day records (computed on the main loop).
void BM_MoonCalendarSixMonths(benchmark::State& state) {
    Formatters::sharedInstance().setTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Rome"));
    const auto& cal = CachedCalendar::cachedCalendar();
    for (auto _ : state) {
        for (int m = 1; m <= 6; ++m) {
            platform::DateComponents c;
            c.year = 2025;
            c.month = m;
            c.day = 1;
            c.hour = 0;
            // The same calendar builds the date, midnight on the first of month m, and is handed
            // on for the day records. The date conversion is timed as well, and one iteration
            // covers January to June.
            benchmark::DoNotOptimize(moonCalendarDaysForMonth(*cal.dateFromComponents(c), turin(), cal));
        }
    }
}
BENCHMARK(BM_MoonCalendarSixMonths)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so it stands outside the unnamed namespace. The BENCHMARK lines register their
// cases during static initialisation, before main runs.
BENCHMARK_MAIN();
