// body_search: runs the find tools' day-by-day search (or the band of visible elevations) for a
// place, zone, body and direction over a date range, through the same operations the results
// screens use, and prints the rows a results screen shows: local date, time, azimuth, elevation,
// lit part and waxing for the moon; as text or, with --json, as one JSON array (or band object).
//
//   body_search --lat DEG --lon DEG [--alt M] --zone ID --body sun|moon --azimuth DEG
//               [--azimuth-error DEG] [--elevation DEG --elevation-error DEG] [--band]
//               --from YYYY-MM-DD --to YYYY-MM-DD [--json]
//
// Bad input is said in one sentence (exit status 2).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/geo/PlanetHelper.h"
#include "core/geo/SVObserver.h"
#include "find/search/ElevationSectorOperation.h"
#include "find/search/FindOperation.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateComponents.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"

using namespace skyvela;

namespace {

// Because it never returns, code after a failed check needs no other way out: *zone, *azimuth and
// *date are read below only once their checks have passed.
[[noreturn]] void fail(const std::string& why) {
    std::cerr << "body_search: " << why << "\n"
              << "usage: body_search --lat DEG --lon DEG [--alt M] --zone ID --body sun|moon --azimuth DEG\n"
              << "       [--azimuth-error DEG] [--elevation DEG --elevation-error DEG] [--band]\n"
              << "       --from YYYY-MM-DD --to YYYY-MM-DD [--json]\n";
    std::exit(2);
}

double number(const std::string& name, const std::string& text, double lo, double hi) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || !end || *end || !std::isfinite(v)) fail("the value of " + name + " is no number: \"" + text + "\".");
    if (v < lo || v > hi) fail("the value of " + name + " must lie between " + std::to_string(lo) + " and " + std::to_string(hi) + ".");
    return v;
}

// The local midnight of a YYYY-MM-DD day in the zone.
platform::Date localDay(const std::string& name, const std::string& text, const platform::TimeZone& zone) {
    int y = 0, m = 0, d = 0;
    char extra = 0;
    // The trailing %c catches leftovers: "2024-05-01" fills three fields, while "2024-05-01x"
    // fills four and is refused. Leading zeros are not required.
    if (std::sscanf(text.c_str(), "%d-%d-%d%c", &y, &m, &d, &extra) != 3 || y < 1800 || y > 2200 || m < 1 || m > 12 || d < 1 ||
        d > 31)
        fail("the value of " + name + " is no date YYYY-MM-DD: \"" + text + "\".");
    // The calendar starts out in GMT, so the zone must be replaced before the conversion;
    // otherwise the result would be GMT's midnight and not the place's.
    auto calendar = platform::Calendar::gmtCalendar();
    calendar.setTimeZone(zone);
    platform::DateComponents c;
    c.year = y;
    c.month = m;
    c.day = d;
    c.hour = 0;
    c.minute = 0;
    c.second = 0;
    const auto date = calendar.dateFromComponents(c);
    if (!date) fail("the value of " + name + " names no day: \"" + text + "\".");
    return *date;
}

// Gathers the hits in the order they are reported. A step without a hit reports null and adds no
// row.
struct Rows : FindOperationDelegate {
    std::vector<std::shared_ptr<SVFindResultBodyAtAzimuth>> hits;
    int days = 0;
    void didPerformeStepWithResult(FindOperation&, const std::shared_ptr<SVFindResultBodyAtAzimuth>& r) override {
        ++days;
        if (r) hits.push_back(r);
    }
};

// Each step overwrites the sector, so what is printed after the run is the state the last step
// reported.
struct Band : ElevationSectorDelegate {
    float percentage = 0;
    SVSector sector;
    void elevationSectorOperationDidCompletedStep(ElevationSectorOperation&, float p, const SVSector& s) override {
        percentage = p;
        sector = s;
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Optional values tell "not given" from 0, which is a valid latitude, longitude, azimuth or
    // elevation.
    std::optional<double> lat, lon, azimuth, elevation, elevationError;
    double alt = 0, azimuthError = 0;
    std::string zoneName, body, from, to;
    bool band = false, json = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as an
        // option. That is also why a negative value such as "--lat -33.9" works.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) fail(a + " needs a value.");
            return argv[++i];
        };
        if (a == "--lat") lat = number(a, value(), -90, 90);
        else if (a == "--lon") lon = number(a, value(), -180, 180);
        else if (a == "--alt") alt = number(a, value(), -500, 9000);
        else if (a == "--zone") zoneName = value();
        else if (a == "--body") body = value();
        else if (a == "--azimuth") azimuth = number(a, value(), 0, 360);
        else if (a == "--azimuth-error") azimuthError = number(a, value(), 0, 5);
        else if (a == "--elevation") elevation = number(a, value(), -90, 90);
        else if (a == "--elevation-error") elevationError = number(a, value(), 0, 5);
        else if (a == "--from") from = value();
        else if (a == "--to") to = value();
        else if (a == "--band") band = true;
        else if (a == "--json") json = true;
        else fail("unknown option \"" + a + "\".");
    }
    if (!lat || !lon) fail("--lat and --lon are required.");
    if (body != "sun" && body != "moon") fail("--body must be sun or moon.");
    if (!azimuth) fail("--azimuth is required.");
    if (elevation.has_value() != elevationError.has_value()) fail("--elevation and --elevation-error go together.");
    const auto zone = platform::TimeZone::timeZoneWithName(zoneName);
    if (!zone) fail("--zone names no time zone: \"" + zoneName + "\".");
    // This is shared state and must be set before the end of the last day is worked out and the
    // search is run, as those calls are handed no zone.
    CachedCalendar::setTimeZone(*zone);
    const platform::Date start = localDay("--from", from, *zone);
    const platform::Date lastDay = localDay("--to", to, *zone);
    if (lastDay < start) fail("--to lies before --from.");
    // 5 * 366 is 1830 days, a little more than any five calendar years: 2020-01-01 to 2025-01-01
    // is 1827 days and passes.
    if (lastDay.timeIntervalSinceDate(start) > 5 * 366 * 86400.0) fail("the range is longer than 5 years.");
    // lastDay is the midnight at which the last day begins. Searching only up to there would leave
    // that day out, and with --from equal to --to the range would be empty.
    const platform::Date end = DateEphemeris::dateWithEndDateTime(lastDay);
    SVObserver observer;
    observer.setCoordinate({*lat, *lon});
    observer.setAltitude(static_cast<float>(alt));
    observer.setAltitudeAccuracy(-1);
    // Besides choosing the body for the calls below, a non-zero value later decides whether the
    // lit part is printed.
    const int b = body == "moon" ? 1 : 0;

    if (band) {
        // The band is worked out in two stages: the sector found here is handed to the operation
        // as one of its inputs.
        const SVSector visible = PlanetHelper().calculateRiseSetSectorForBody(b, observer, start, end);
        auto op = ElevationSectorOperation::initWithBody(b, observer, start, end, static_cast<float>(*azimuth),
                                                         static_cast<float>(azimuthError), visible);
        auto result = std::make_shared<Band>();
        // The delegate goes in before the start so that no step is missed, and the run loop is
        // turned until idle before the result is read, so that callbacks queued on it have run.
        op->setDelegate(result);
        op->start();
        platform::RunLoop::main().runUntilIdle();
        // The two forms differ: JSON gives the start and the width, text the start and the end. A
        // start of 10.5 with an angle of 3.25 prints as width 3.250 in JSON and as "10.50 to
        // 13.75" in text.
        if (json)
            std::printf("{\"lowest\": %.3f, \"width\": %.3f}\n", result->sector.startAngle(), result->sector.angle());
        else
            std::printf("band: %.2f to %.2f degrees\n", result->sector.startAngle(),
                        result->sector.startAngle() + result->sector.angle());
        return 0;
    }
    std::shared_ptr<FindOperation> op;
    // Testing one of the two is enough, since the check above made sure that elevation and its
    // error are given together. The object keeps its own type until its tolerances are set and
    // only then becomes a plain FindOperation.
    if (elevation) {
        auto azEl = BodyAtAzimuthElevationFindOperation::initByFindBody(b, observer, static_cast<float>(*azimuth), start, end);
        azEl->setAzimuthError(static_cast<float>(azimuthError));
        azEl->setElevation(static_cast<float>(*elevation));
        azEl->setElevationError(static_cast<float>(*elevationError));
        op = azEl;
    } else {
        op = BodyAtAzimuthFindOperation::initByFindBody(b, observer, static_cast<float>(*azimuth), start, end);
    }
    auto rows = std::make_shared<Rows>();
    op->setDelegate(rows);
    op->start();
    platform::RunLoop::main().runUntilIdle();
    platform::DateFormatter dateText, timeText;
    // The POSIX locale keeps the digits and the patterns below the same whatever the user's
    // settings, and the zone makes the times those of the place and not of the machine.
    dateText.setLocale(platform::Locale("en_US_POSIX"));
    timeText.setLocale(platform::Locale("en_US_POSIX"));
    dateText.setTimeZone(*zone);
    timeText.setTimeZone(*zone);
    dateText.setDateFormat("yyyy-MM-dd");
    timeText.setDateFormat("HH:mm");
    if (json) std::printf("[");
    // In JSON the comma comes before every object but the first, so none trails; without hits the
    // output is still a valid empty array.
    for (std::size_t i = 0; i < rows->hits.size(); ++i) {
        const auto& r = *rows->hits[i];
        const std::string d = dateText.stringFromDate(r.date), t = timeText.stringFromDate(r.date);
        if (json) {
            std::printf("%s\n {\"date\": \"%s\", \"time\": \"%s\", \"azimuth\": %.2f, \"elevation\": %.2f", i ? "," : "",
                        d.c_str(), t.c_str(), r.azimuth, r.elevation);
            if (b) std::printf(", \"lit\": %.3f, \"waxing\": %s", r.phase, r.waxing ? "true" : "false");
            std::printf("}");
        } else {
            std::printf("%s %s  az %7.2f  el %6.2f", d.c_str(), t.c_str(), r.azimuth, r.elevation);
            // JSON keeps the lit part as a fraction, text shows it in percent: 0.253 becomes
            // 25.3%.
            if (b) std::printf("  lit %5.1f%% %s", r.phase * 100, r.waxing ? "waxing" : "waning");
            std::printf("\n");
        }
    }
    if (json) std::printf("\n]\n");
    return 0;
}
