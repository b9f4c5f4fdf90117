#pragma once
// Calendar fields of a date, each present or absent, and the unit flags that pick them.
// Values may lie outside their usual range (minute 60, day 0, 30 February): a calendar making a
// date from them rolls the excess over into the neighbouring fields.
#include <cstdint>
#include <optional>

#include "platform/foundation/TimeZone.h"

namespace platform {

enum class CalendarUnit : std::uint32_t {
    Era = 1u << 1,
    Year = 1u << 2,
    Month = 1u << 3,
    Day = 1u << 4,
    Hour = 1u << 5,
    Minute = 1u << 6,
    Second = 1u << 7,
    Weekday = 1u << 9,
    WeekdayOrdinal = 1u << 10,
    Quarter = 1u << 11,
    WeekOfMonth = 1u << 12,
    WeekOfYear = 1u << 13,
    YearForWeekOfYear = 1u << 14,
    Nanosecond = 1u << 15,
    TimeZone = 1u << 21,
};

constexpr CalendarUnit operator|(CalendarUnit a, CalendarUnit b) {
    return static_cast<CalendarUnit>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool hasUnit(CalendarUnit set, CalendarUnit unit) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(unit)) != 0;
}

struct DateComponents {
    std::optional<long> era;
    std::optional<long> year;
    std::optional<long> month;  // 1 = January
    std::optional<long> day;
    std::optional<long> hour;
    std::optional<long> minute;
    std::optional<long> second;
    std::optional<long> nanosecond;
    std::optional<long> weekday;         // 1 = Sunday ... 7 = Saturday, whatever the first weekday
    std::optional<long> weekdayOrdinal;  // 2 with weekday 3: the second Tuesday of the month
    std::optional<long> quarter;
    std::optional<long> weekOfMonth;
    std::optional<long> weekOfYear;
    std::optional<long> yearForWeekOfYear;
    // When present, a calendar making a date from these components uses this zone.
    std::optional<platform::TimeZone> timeZone;

    bool operator==(const DateComponents&) const = default;
};

}  // namespace platform
