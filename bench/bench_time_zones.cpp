// The offline time-zone estimate: one look-up in the shipped zone map (budget: under 10 µs), for
// places spread over the land and the sea, and the one-off cost of reading the map. Then the
// zones themselves, whose rules come from the machine's zone database: reading and building a
// zone (once per zone and process), the cached look-up every screen and the widget program
// make, the copy each calendar and formatter takes, and the conversions.
#include <benchmark/benchmark.h>

#include <unicode/rbtz.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/geo/TimeZoneEstimator.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DatabaseTimeZone.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/ZoneInfo.h"

using namespace skyvela;

namespace {

// Places on a spiral over the globe, so that every look-up walks a different branch of the tree.
std::vector<platform::LocationCoordinate2D> places(std::size_t n) {
    std::vector<platform::LocationCoordinate2D> out;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = (static_cast<double>(i) + 0.5) / static_cast<double>(n);
        out.push_back({-89.0 + 178.0 * t, std::fmod(137.508 * static_cast<double>(i), 360.0) - 180.0});
    }
    return out;
}

}  // namespace

static void ZoneOfAPlace(benchmark::State& state) {
    const TimeZoneEstimator estimator;
    const auto all = places(4096);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(estimator.timeZoneForCoordinate(all[i++ & 4095]));
}
BENCHMARK(ZoneOfAPlace);

// Near borders and coasts the tree is deepest.
static void ZoneNearABorder(benchmark::State& state) {
    const TimeZoneEstimator estimator;
    const platform::LocationCoordinate2D near[] = {
        {46.0207, 7.7491}, {38.8794, -6.9707}, {38.8815, -7.1628}, {37.9716, -87.5711}, {-43.9535, -176.5597}};
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(estimator.timeZoneForCoordinate(near[i++ % 5]));
}
BENCHMARK(ZoneNearABorder);

static void ReadTheZoneMap(benchmark::State& state) {
    std::ifstream file(SKYVELA_RESOURCE_DIR "/timezones.svtz", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (auto _ : state) benchmark::DoNotOptimize(TimeZoneEstimator::mapFromBytes(bytes));
}
BENCHMARK(ReadTheZoneMap)->Unit(benchmark::kMillisecond);

// Reading a zone file and building ICU's rules from it, uncached (the first use of a zone).
static void BuildAZoneFromTheDatabase(benchmark::State& state) {
    const char* names[] = {"Europe/Zurich", "America/New_York", "America/Mexico_City", "Asia/Almaty", "Africa/Cairo",
                           "Europe/Dublin", "Australia/Lord_Howe", "America/Ciudad_Juarez"};
    std::size_t i = 0;
    for (auto _ : state) {
        const char* name = names[i++ % 8];
        auto info = platform::ZoneInfo::fromDatabase(name);
        benchmark::DoNotOptimize(platform::makeDatabaseRules(name, *info));
    }
}
BENCHMARK(BuildAZoneFromTheDatabase)->Unit(benchmark::kMicrosecond);

// Every zone of the database built once: the worst a process could ever pay.
static void BuildEveryZone(benchmark::State& state) {
    const auto names = platform::ZoneInfo::databaseZoneNames();
    for (auto _ : state)
        for (const auto& name : names) {
            auto info = platform::ZoneInfo::fromDatabase(name);
            if (info) benchmark::DoNotOptimize(platform::makeDatabaseRules(name, *info));
        }
    state.counters["zones"] = static_cast<double>(names.size());
}
BENCHMARK(BuildEveryZone)->Unit(benchmark::kMillisecond);

// A zone by name once it has been made: what every screen and widget asks.
static void ZoneByNameCached(benchmark::State& state) {
    benchmark::DoNotOptimize(platform::TimeZone::timeZoneWithName("America/New_York"));
    for (auto _ : state) benchmark::DoNotOptimize(platform::TimeZone::timeZoneWithName("America/New_York"));
}
BENCHMARK(ZoneByNameCached);

// The copy of a zone each ICU calendar keeps: shared rules, against ICU's own rule-based zone,
// which builds its transitions again on every copy.
static void CopyTheZone(benchmark::State& state) {
    const auto zone = *platform::TimeZone::timeZoneWithName("America/New_York");
    for (auto _ : state) delete zone.icuTimeZone().clone();
}
BENCHMARK(CopyTheZone);

static void CopyARuleBasedZone(benchmark::State& state) {
    const auto zone = *platform::TimeZone::timeZoneWithName("America/New_York");
    const auto& rules = dynamic_cast<const platform::DatabaseTimeZone&>(zone.icuTimeZone()).rules();
    for (auto _ : state) delete rules.clone();
}
BENCHMARK(CopyARuleBasedZone);

static void CalendarInAZone(benchmark::State& state) {
    const auto zone = *platform::TimeZone::timeZoneWithName("Europe/Zurich");
    for (auto _ : state) benchmark::DoNotOptimize(platform::Calendar(zone, platform::Locale("en_US")));
}
BENCHMARK(CalendarInAZone);

// Instants spread over 1900-2200, so that the look-up walks the whole table and the annual rules.
static void OffsetAtAnInstant(benchmark::State& state) {
    const auto zone = *platform::TimeZone::timeZoneWithName("Europe/Zurich");
    std::size_t i = 0;
    for (auto _ : state) {
        const double t = -2208988800.0 + static_cast<double>((i++ * 7919) % 9467) * 1e6;
        benchmark::DoNotOptimize(zone.secondsFromGMTForDate(platform::Date::fromTimeIntervalSince1970(t)));
    }
}
BENCHMARK(OffsetAtAnInstant);

static void LocalComponentsOfAnInstant(benchmark::State& state) {
    const platform::Calendar calendar(*platform::TimeZone::timeZoneWithName("America/Mexico_City"), platform::Locale("en_US"));
    std::size_t i = 0;
    for (auto _ : state) {
        const double t = 1.7e9 + static_cast<double>((i++ * 7919) % 9467) * 3600.0;
        benchmark::DoNotOptimize(calendar.components(platform::CalendarUnit::Year | platform::CalendarUnit::Month |
                                                         platform::CalendarUnit::Day | platform::CalendarUnit::Hour,
                                                     platform::Date::fromTimeIntervalSince1970(t)));
    }
}
BENCHMARK(LocalComponentsOfAnInstant);

static void FormatATimeWithItsZone(benchmark::State& state) {
    platform::DateFormatter f;
    f.setLocale(platform::Locale("en_US"));
    f.setTimeZone(*platform::TimeZone::timeZoneWithName("America/Mexico_City"));
    f.setDateFormat("h:mm a z");
    std::size_t i = 0;
    for (auto _ : state) {
        const double t = 1.7e9 + static_cast<double>((i++ * 7919) % 9467) * 3600.0;
        benchmark::DoNotOptimize(f.stringFromDate(platform::Date::fromTimeIntervalSince1970(t)));
    }
}
BENCHMARK(FormatATimeWithItsZone);

BENCHMARK_MAIN();
