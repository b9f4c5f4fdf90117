// Costs of the date, number and archive paths that screens run per frame or per list row.
#include <benchmark/benchmark.h>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/NumberFormatter.h"

using namespace platform;

namespace {
const Date kStart = Date::fromTimeIntervalSince1970(1709632800);
const TimeZone kMadrid = *TimeZone::timeZoneWithName("Europe/Madrid");
}  // namespace

static void ShortTimeText(benchmark::State& state) {
    DateFormatter f;
    f.setLocale(Locale("en_US"));
    f.setTimeZone(kMadrid);
    f.setTimeStyle(DateFormatter::Style::Short);
    double t = 0;
    for (auto _ : state) benchmark::DoNotOptimize(f.stringFromDate(kStart.dateByAddingTimeInterval(t += 60)));
}
BENCHMARK(ShortTimeText);

static void CalendarFields(benchmark::State& state) {
    const Calendar cal(kMadrid, Locale("en_US"));
    const auto units = CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day | CalendarUnit::Hour |
                       CalendarUnit::Minute | CalendarUnit::Second;
    double t = 0;
    for (auto _ : state) benchmark::DoNotOptimize(cal.components(units, kStart.dateByAddingTimeInterval(t += 3600)));
}
BENCHMARK(CalendarFields);

static void NextLocalDay(benchmark::State& state) {
    const Calendar cal(kMadrid, Locale("en_US"));
    Date d = kStart;
    for (auto _ : state) benchmark::DoNotOptimize(d = *cal.dateByAddingUnit(CalendarUnit::Day, 1, d));
}
BENCHMARK(NextLocalDay);

static void DecimalText(benchmark::State& state) {
    NumberFormatter f;
    f.setLocale(Locale("en_US"));
    f.setNumberStyle(NumberFormatter::Style::Decimal);
    f.setRoundingMode(NumberFormatter::RoundingMode::HalfUp);
    f.setMaximumFractionDigits(1);
    double v = 0;
    for (auto _ : state) benchmark::DoNotOptimize(f.stringFromNumber(v += 0.37));
}
BENCHMARK(DecimalText);

namespace {
struct Observer : Coding {
    std::string classNameForCoder() const override { return "SVObserver"; }
    void encodeWithCoder(KeyedArchiver& c) const override {
        for (const char* k : {"position_latitude", "position_longitude", "altitude_latitude", "altitude_longitude"})
            c.encodeDouble(40.4, k);
        c.encodeFloat(650.0f, "altitude_altitude");
        c.encodeInt(1, "altitude_accuracy");
        c.encodeBool(true, "altitude_adjust_height_horizon");
    }
};
}  // namespace

static void ObserverArchiveRoundTrip(benchmark::State& state) {
    const Observer o;
    for (auto _ : state) {
        const Data d = KeyedArchiver::archivedDataWithRootObject(o);
        benchmark::DoNotOptimize(KeyedUnarchiver::unarchiverForReadingFromData(d)->decodeDoubleForKey("position_latitude"));
    }
}
BENCHMARK(ObserverArchiveRoundTrip);

BENCHMARK_MAIN();
