// The meteor model at one place: the peak search over the whole shipped catalogue for a year,
// the three day records with tonight's minute-by-minute scan, and a jump within the day.
//
//   bench_meteors --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "core/astro/CachedCalendar.h"
#include "core/astro/EkDateTime.h"
#include "meteors/MeteorShowerManager.h"
#include "platform/foundation/TimeZone.h"

using namespace skyvela;

namespace {

platform::Location turin() {
    platform::Location l;
    l.coordinate = {45.0, 7.0};
    l.altitude = 240;
    l.horizontalAccuracy = 5;
    l.verticalAccuracy = 5;
    return l;
}

double mjdOf(int y, int mo, int d, int h) { return ephemeris::EkDateTime(y, mo, d, h, 0).ModifiedJulianDay(); }

std::shared_ptr<MeteorShowerManager> manager(double mjd) {
    CachedCalendar::setTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Rome"));
    auto data = LocationInfoQuboData::create();
    data->setLocation(turin());
    data->setCurrentMjd(mjd);
    auto m = MeteorShowerManager::create(data, nullptr);
    m->calculateDayData();
    m->calculateMeteorShowerDayData();
    return m;
}

// Every shower's period of 2025 searched from scratch (no cache), as one background pass does.
void BM_WholeCataloguePeakPass(benchmark::State& state) {
    auto m = manager(mjdOf(2025, 1, 1, 12));
    const MeteorShowerManager::PeakSearchContext context{turin(), m->deltaT(), nullptr};
    ephemeris::EkPosition observer;
    m->getCurrentLocation(&observer);
    for (auto _ : state) {
        ephemeris::EkSun sun(observer);
        ephemeris::EkMoon moon(observer);
        for (const auto& original : m->meteorShowers()->showers) {
            auto shower = original->copy();
            auto period = shower->activityPeriods[0]->year == 2025 ? shower->activityPeriods[0] : shower->activityPeriods[1];
            MeteorShowerActivityPeriod work(*period);
            MeteorShowerManager::searchPeriod(*shower, work, sun, moon, context);
            benchmark::DoNotOptimize(work.realPeakMjd);
        }
    }
}
BENCHMARK(BM_WholeCataloguePeakPass)->Unit(benchmark::kMillisecond);

// Yesterday, today and tomorrow with their graphs, then tonight's data (minute scan included).
void BM_ThreeDaysAndTonight(benchmark::State& state) {
    auto m = manager(mjdOf(2025, 8, 12, 21));
    for (auto _ : state) {
        m->recalculateTwilightsAndNightTimes(0);
        m->recalculateDataOnThresholdCross(0);
        benchmark::DoNotOptimize(m->maxPeakInfo().mjd);
    }
}
BENCHMARK(BM_ThreeDaysAndTonight)->Unit(benchmark::kMillisecond);

// A step of the time within the evening: instant data only.
void BM_JumpWithinTheDay(benchmark::State& state) {
    auto m = manager(mjdOf(2025, 8, 12, 19));
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(m->jumpToMjdDate(mjdOf(2025, 8, 12, 19) + (k % 60) / 1440.0));
        ++k;
    }
}
BENCHMARK(BM_JumpWithinTheDay)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
