// The day-by-day searches: a year of the sun and of the moon at an azimuth (worker only), the
// scans near the tropics, the band of visible elevations, and a year of the sun delivered into a
// results screen (main-thread time per day).
#include <benchmark/benchmark.h>

#include <ctime>

#include "core/astro/CachedCalendar.h"
#include "core/astro/EkDateTime.h"
#include "core/astro/EkSun.h"
#include "core/geo/SVObserver.h"
#include "find/results/BodyAtAzFindResultViewController.h"
#include "find/search/ElevationSectorOperation.h"
#include "find/search/FindOperation.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;

namespace {

struct Counter : FindOperationDelegate {
    int days = 0;
    void didPerformeStepWithResult(FindOperation&, const std::shared_ptr<SVFindResultBodyAtAzimuth>&) override { ++days; }
};
struct BandCounter : ElevationSectorDelegate {
    int steps = 0;
    void elevationSectorOperationDidCompletedStep(ElevationSectorOperation&, float, const SVSector&) override { ++steps; }
};

SVObserver observerAt(double lat) {
    SVObserver o;
    o.setCoordinate({lat, 7.7});
    o.setAltitude(500);
    return o;
}

platform::Date jan1() { return platform::Date((ephemeris::EkDateTime(2027, 1, 1, 0, 0).ModifiedJulianDay() - 51910.0) * 86400.0); }

void setUtc() { CachedCalendar::setTimeZone(*platform::TimeZone::timeZoneWithName("UTC")); }

// A year of one body at an azimuth, on the calling thread (the worker's share).
void searchYear(benchmark::State& state, int body, double latitude, float azimuth) {
    setUtc();
    const platform::Date start = jan1();
    const platform::Date end = start.dateByAddingTimeInterval(365 * 86400.0 - 1);
    for (auto _ : state) {
        auto op = BodyAtAzimuthFindOperation::initByFindBody(body, observerAt(latitude), azimuth, start, end);
        auto counter = std::make_shared<Counter>();
        op->setDelegate(counter);
        op->start();
        platform::RunLoop::main().runUntilIdle();
        benchmark::DoNotOptimize(counter->days);
    }
}

void BM_SunYearAtAzimuth46N(benchmark::State& s) { searchYear(s, 0, 46, 250); }
void BM_MoonYearAtAzimuth46N(benchmark::State& s) { searchYear(s, 1, 46, 120); }
void BM_SunYearAtAzimuth10N(benchmark::State& s) { searchYear(s, 0, 10, 100); }
// Due east near the tropics: half the year the sun crosses it only below the horizon, and those
// days are scanned minute by minute.
void BM_SunYearAtAzimuth10NEast(benchmark::State& s) { searchYear(s, 0, 10, 90); }

void BM_Crossing(benchmark::State& state) {
    ephemeris::EkSun sun(ephemeris::EkPosition(46, 7.7, 500, 0));
    const double mjd = ephemeris::EkDateTime(2027, 6, 1, 0, 0).ModifiedJulianDay();
    for (auto _ : state) benchmark::DoNotOptimize(sun.FindCrossingAtAzimuth(250, mjd, 0.0008));
}

void BM_MinuteScan(benchmark::State& state) {
    ephemeris::EkSun sun(ephemeris::EkPosition(46, 7.7, 500, 0));
    const double mjd = ephemeris::EkDateTime(2027, 6, 1, 0, 0).ModifiedJulianDay();
    for (auto _ : state) benchmark::DoNotOptimize(sun.ScanTimeAtAzimuth(250, mjd, 0.0008));
}

void band(benchmark::State& state, int body) {
    setUtc();
    SVSector full;
    full.setStartAngle(0);
    full.setAngle(360);
    const platform::Date start = jan1();
    const platform::Date end = start.dateByAddingTimeInterval(365 * 86400.0 - 1);
    for (auto _ : state) {
        auto op = ElevationSectorOperation::initWithBody(body, observerAt(46), start, end, 250, 1, full);
        auto counter = std::make_shared<BandCounter>();
        op->setDelegate(counter);
        op->start();
        platform::RunLoop::main().runUntilIdle();
        benchmark::DoNotOptimize(counter->steps);
    }
}
void BM_SunBandFastMethod(benchmark::State& s) { band(s, 0); }
void BM_MoonBandYear(benchmark::State& s) { band(s, 1); }

// A year of the sun into a headless results screen: the search on its queue, the days arriving on
// the main loop; also the main thread's time per day.
void BM_SunYearIntoResultsScreen(benchmark::State& state) {
    setUtc();
    platform::TestWindow window(platform::DeviceProfile::phonePortrait());
    auto root = platform::ViewController::create();
    auto nav = platform::NavigationController::create(root);
    window.show(nav);
    const platform::Date start = jan1();
    double mainSeconds = 0;
    int days = 0;
    // The main thread's own processor time (the search runs on the screen's queue): what the days
    // arriving cost the interface, waits for the worker not counted.
    const auto mainThreadSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    for (auto _ : state) {
        const double before = mainThreadSeconds();
        auto results = BodyAtAzFindResultViewController::create();
        results->setObserver(std::make_shared<SVObserver>(observerAt(46)));
        results->setAzimuth(225);
        results->setStartDate(start);
        results->setEndDate(start.dateByAddingTimeInterval(365 * 86400.0 - 1));
        nav->pushViewController(results, false);
        window.runUntilIdle();
        platform::RunLoop::main().runUntil([&] { return results->count() > 0 && results->currentStep() == results->count(); });
        days += results->count();
        mainSeconds += mainThreadSeconds() - before;
        nav->popViewController(false);
        window.runUntilIdle();
    }
    state.counters["days"] = benchmark::Counter(days, benchmark::Counter::kAvgIterations);
    state.counters["main_us_per_day"] = days > 0 ? mainSeconds * 1e6 / days : 0.0;
}

}  // namespace

BENCHMARK(BM_Crossing);
BENCHMARK(BM_MinuteScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SunYearAtAzimuth46N)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoonYearAtAzimuth46N)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SunYearAtAzimuth10N)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SunYearAtAzimuth10NEast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SunBandFastMethod)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoonBandYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SunYearIntoResultsScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
