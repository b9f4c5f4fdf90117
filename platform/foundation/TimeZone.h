#pragma once
// A time zone: the rules that turn an instant into local wall-clock time. Made from an IANA name
// ("Europe/Madrid"), a fixed offset from GMT, or a common abbreviation ("CET", "PST").
//
// A named zone takes its offsets and transitions from the machine's zone database
// (/usr/share/zoneinfo, kept current by the system's updates; see ZoneInfo), read once per name
// and shared; ICU keeps the calendars, formats and names, fed with those rules. Only a name the
// database does not have (a custom "GMT+01:00", or any name on a machine without the database)
// falls back to the zone data built into ICU.
//
// The process-wide default zone starts as the system zone and is replaced with
// setDefaultTimeZone(); calendars and formatters created afterwards take it. Reading and replacing
// the default are thread-safe. TimeZone values are immutable and may be shared between threads.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unicode/uversion.h>

#include "platform/foundation/Date.h"

U_NAMESPACE_BEGIN
class TimeZone;
U_NAMESPACE_END

namespace platform {

class TimeZone {
public:
    // An IANA name or alias ("Europe/Madrid", "US/Eastern", "GMT", "UTC") or a custom offset name
    // ("GMT+01:00"). None for a name the zone database does not know. The zone keeps the name given.
    static std::optional<TimeZone> timeZoneWithName(const std::string& name);
    // A zone without daylight saving, `seconds` east of GMT, named "GMT+0100" ("GMT" for 0).
    // None beyond ±18 hours.
    static std::optional<TimeZone> timeZoneForSecondsFromGMT(long seconds);
    // A zone for an abbreviation of abbreviationDictionary() ("CET" -> "Europe/Paris"), or a zone
    // named by the abbreviation itself ("GMT", "UTC"). None when unknown.
    static std::optional<TimeZone> timeZoneWithAbbreviation(const std::string& abbreviation);
    static const std::map<std::string, std::string>& abbreviationDictionary();

    static TimeZone gmt();
    // The zone the machine runs in (TZ, /etc/localtime); GMT when it cannot be told.
    static TimeZone systemTimeZone();
    // Reads the system zone again on the next call of systemTimeZone().
    static void resetSystemTimeZone();
    static TimeZone defaultTimeZone();
    static void setDefaultTimeZone(const TimeZone& zone);
    // Back to following the system zone.
    static void resetDefaultTimeZone();
    // The canonical IANA names of ICU's zones and of the machine's database, sorted.
    static const std::vector<std::string>& knownTimeZoneNames();

    const std::string& name() const { return name_; }
    long secondsFromGMTForDate(Date date) const;
    long secondsFromGMT() const { return secondsFromGMTForDate(Date::now()); }
    // The short name at that date in US English ("EST", "PDT", "GMT+1", "GMT+5:30").
    std::string abbreviationForDate(Date date) const;
    std::string abbreviation() const { return abbreviationForDate(Date::now()); }
    bool isDaylightSavingTimeForDate(Date date) const;
    double daylightSavingTimeOffsetForDate(Date date) const;
    std::optional<Date> nextDaylightSavingTimeTransitionAfterDate(Date date) const;

    // Equal when the names are equal.
    bool operator==(const TimeZone& o) const { return name_ == o.name_; }

    // The ICU zone behind this value (read-only), for the calendar and formatter classes.
    const icu::TimeZone& icuTimeZone() const { return *zone_; }

private:
    TimeZone(std::shared_ptr<const icu::TimeZone> zone, std::string name);
    std::shared_ptr<const icu::TimeZone> zone_;
    std::string name_;
};

}  // namespace platform
