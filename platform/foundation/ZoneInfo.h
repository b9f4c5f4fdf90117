#pragma once
// The rules of one time zone as the machine's zone database gives them: a compiled zone file
// (TZif, RFC 8536) under /usr/share/zoneinfo (Debian's tzdata, kept current by the system's
// updates; $TZDIR when set, as the C library reads it), with the POSIX TZ rule of its footer for
// the times after its last transition.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A POSIX TZ rule ("CET-1CEST,M3.5.0,M10.5.0/3"): a standard time and, optionally, a daylight
// time with the dates it starts and ends every year. Offsets are seconds east of Greenwich (the
// opposite sign of the text's), times seconds after local midnight (-167 to 167 hours).
struct PosixTimeZoneRule {
    struct Date {
        enum class Kind { MonthWeekDay, JulianNoLeap, ZeroBasedDay };
        Kind kind = Kind::MonthWeekDay;
        int month = 0;    // 1..12 (MonthWeekDay)
        int week = 0;     // 1..5, 5 the last (MonthWeekDay)
        int weekday = 0;  // 0 Sunday .. 6 (MonthWeekDay)
        int day = 0;      // 1..365 without 29 February (JulianNoLeap), 0..365 (ZeroBasedDay)
        std::int32_t time = 7200;
    };
    std::string standardName;
    std::int32_t standardOffset = 0;
    bool hasDaylight = false;
    std::string daylightName;
    std::int32_t daylightOffset = 0;
    Date start, end;  // into daylight time (in standard time), back (in daylight time)

    // None for text that is not such a rule.
    static std::optional<PosixTimeZoneRule> parse(std::string_view text);
    // The instant (seconds since 1970, UTC) of the start or end in a calendar year.
    std::int64_t startInYear(int year) const;
    std::int64_t endInYear(int year) const;
};

struct ZoneInfo {
    // Budgets of a zone file: the largest real ones hold a few hundred transitions in 4 KB.
    static constexpr std::size_t kMaximumFileSize = 256u << 10;
    static constexpr std::uint32_t kMaximumTransitions = 20000;
    static constexpr std::uint32_t kMaximumTypes = 256;
    static constexpr std::uint32_t kMaximumFooter = 255;

    struct LocalTimeType {
        std::int32_t utOffset = 0;  // seconds east of Greenwich
        bool isDaylight = false;
        std::string abbreviation;
        bool operator==(const LocalTimeType&) const = default;
    };
    std::vector<std::int64_t> transitionTimes;  // seconds since 1970 (UTC), strictly ascending
    std::vector<std::uint8_t> transitionTypes;  // index into types, one per transition
    std::vector<LocalTimeType> types;           // types[0] holds before the first transition
    std::optional<PosixTimeZoneRule> footer;    // after the last transition; none: the last type stays

    // None for bytes that are not a zone file within the budgets, or one that counts leap
    // seconds (the "right/" zones, whose clock is not civil time).
    static std::optional<ZoneInfo> fromBytes(std::string_view bytes);

    // The folder of the machine's zone database.
    static std::string databaseFolder();
    // Whether a name may be looked up as a file of the database: one or more parts of letters,
    // digits, '_', '-', '+' and '.', joined by '/', none of them "." or "..", and not the
    // database's own files (localtime, posixrules, posix/..., right/...).
    static bool isZoneName(std::string_view name);
    // The zone of that name from the machine's database; none when the name is no zone there.
    static std::optional<ZoneInfo> fromDatabase(std::string_view name);
    // The canonical zone names the database lists (its tzdata.zi, else zone1970.tab), sorted.
    static std::vector<std::string> databaseZoneNames();

    // The calendar year (proleptic Gregorian) of an instant, seconds since 1970.
    static int yearOf(std::int64_t unixSeconds);
    // The local time type at an instant: the transitions, then the footer's rule.
    LocalTimeType typeAt(std::int64_t unixSeconds) const;
};

}  // namespace platform
