// The planner's three-day event list for one place: the sun's and the moon's records of
// yesterday, today and tomorrow filled from the searches (rise, transit, set, the twilights,
// blue and golden hours), then typed and ordered for the time wheel. Every iteration moves to
// the next day so that no result is reused.
//
//   bench_events --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "core/astro/TimeIntervalEventSorter.h"
#include "tests/core/astro/DayEventsFixture.h"

using namespace skyvela;

namespace {

constexpr int kDaysCycle = 366;

void BM_ThreeDayEventList(benchmark::State& state) {
    testing::WorkingZone zone("Europe/Madrid");
    const ephemeris::EkPosition madrid(40.4168, -3.7038, 650.0, 0.0);
    const platform::Date start = testing::localDate(2024, 1, 1, 12);
    int day = 0;
    for (auto _ : state) {
        const platform::Date date = start.dateByAddingTimeInterval(86400.0 * day);
        day = (day + 1) % kDaysCycle;
        const testing::ThreeDays days = testing::threeDays(madrid, date);
        TimeIntervalEventSorter sorter;
        sorter.sortEventIntervalsSunEvents(&days.sun, &days.moon);
        benchmark::DoNotOptimize(sorter.sortedEvents().data());
    }
    state.SetItemsProcessed(state.iterations());
}

// Typing and ordering alone, from records already filled.
void BM_SortThreeDays(benchmark::State& state) {
    testing::WorkingZone zone("Europe/Madrid");
    const testing::ThreeDays days =
        testing::threeDays(ephemeris::EkPosition(40.4168, -3.7038, 650.0, 0.0), testing::localDate(2024, 3, 14, 12));
    for (auto _ : state) {
        TimeIntervalEventSorter sorter;
        sorter.sortEventIntervalsSunEvents(&days.sun, &days.moon);
        benchmark::DoNotOptimize(sorter.sortedEvents().data());
    }
}

}  // namespace

BENCHMARK(BM_ThreeDayEventList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortThreeDays)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
