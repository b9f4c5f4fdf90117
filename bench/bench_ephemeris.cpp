// A day's events at one place and single positions of the sun and the moon, measured side by
// side with libnova (a general-purpose ephemeris library) computing the same quantities in the
// same run. Every iteration moves to the next day so that no result is reused.
//
//   bench_ephemeris --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <libnova/libnova.h>

#include "core/astro/EkDateTime.h"
#include "core/astro/EkMoon.h"
#include "core/astro/EkSun.h"

using namespace ephemeris;

namespace {

// Zurich, 2024 June 1 at 0h UT.
constexpr double kLatitude = 47.37;
constexpr double kLongitude = 8.54;
const double kMjdStart = EkDateTime(2024, 6, 1, 0, 0.0).ModifiedJulianDay();
constexpr double kMjdToJd = 2400000.5;
constexpr int kDaysCycle = 366;

void BM_DayEvents_Skyvela(benchmark::State& state) {
    const EkPosition observer(kLatitude, kLongitude, 400.0, 0.0);
    EkSun sun(observer);
    EkMoon moon(observer);
    const double deltaT = EkDateTime(2024, 6, 1, 0, 0.0).DeltaT();
    int day = 0;
    for (auto _ : state) {
        const double mjd0 = kMjdStart + day;
        day = (day + 1) % kDaysCycle;
        double rise = 0.0, set = 0.0;
        // Sun: rise and set, transit, the three twilights, golden and blue hour limits.
        for (SearchEvent kind : {kRiseSet, kCivilTwilight, kNauticalTwilight, kAstronomicalTwilight, kGoldenHour,
                                 kBlueHour}) {
            sun.FindEvents(kind, mjd0, deltaT, &rise, &set);
            benchmark::DoNotOptimize(rise);
            benchmark::DoNotOptimize(set);
        }
        benchmark::DoNotOptimize(sun.FindTransit(mjd0, deltaT));
        // Moon: rise, set and transit.
        moon.FindEvents(kRiseSet, mjd0, deltaT, &rise, &set);
        benchmark::DoNotOptimize(rise);
        benchmark::DoNotOptimize(set);
        benchmark::DoNotOptimize(moon.FindTransit(mjd0, deltaT));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_DayEvents_Libnova(benchmark::State& state) {
    ln_lnlat_posn observer{kLongitude, kLatitude};
    int day = 0;
    for (auto _ : state) {
        const double jd = kMjdStart + day + kMjdToJd;
        day = (day + 1) % kDaysCycle;
        ln_rst_time rst{};
        // Sun: rise, transit and set, then the same horizons as above.
        benchmark::DoNotOptimize(ln_get_solar_rst(jd, &observer, &rst));
        for (double horizon : {LN_SOLAR_CIVIL_HORIZON, LN_SOLAR_NAUTIC_HORIZON, LN_SOLAR_ASTRONOMICAL_HORIZON, 6.0,
                               -4.0}) {
            benchmark::DoNotOptimize(ln_get_solar_rst_horizon(jd, &observer, horizon, &rst));
        }
        // Moon: rise, transit and set.
        benchmark::DoNotOptimize(ln_get_lunar_rst(jd, &observer, &rst));
        benchmark::DoNotOptimize(rst.rise);
    }
    state.SetItemsProcessed(state.iterations());
}

template <class Body>
void BM_Position_Skyvela(benchmark::State& state) {
    Body body(EkPosition(kLatitude, kLongitude, 400.0, 0.0));
    const double deltaT = EkDateTime(2024, 6, 1, 0, 0.0).DeltaT();
    int step = 0;
    for (auto _ : state) {
        const double mjd = kMjdStart + step * 0.01;
        step = (step + 1) % 100000;
        benchmark::DoNotOptimize(body.CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT, true));
    }
    state.SetItemsProcessed(state.iterations());
}

template <void (*Equatorial)(double, ln_equ_posn*)>
void BM_Position_Libnova(benchmark::State& state) {
    ln_lnlat_posn observer{kLongitude, kLatitude};
    int step = 0;
    for (auto _ : state) {
        const double jd = kMjdStart + step * 0.01 + kMjdToJd;
        step = (step + 1) % 100000;
        ln_equ_posn equatorial{};
        ln_hrz_posn horizontal{};
        Equatorial(jd, &equatorial);
        ln_get_hrz_from_equ(&equatorial, &observer, jd, &horizontal);
        benchmark::DoNotOptimize(horizontal.alt);
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_DayEvents_Skyvela)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DayEvents_Libnova)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Position_Skyvela<EkSun>)->Name("BM_SunPosition_Skyvela")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Position_Libnova<ln_get_solar_equ_coords>)->Name("BM_SunPosition_Libnova")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Position_Skyvela<EkMoon>)->Name("BM_MoonPosition_Skyvela")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Position_Libnova<ln_get_lunar_equ_coords>)->Name("BM_MoonPosition_Libnova")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
