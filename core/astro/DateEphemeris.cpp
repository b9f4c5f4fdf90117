#include "core/astro/DateEphemeris.h"

#include <cmath>
#include <limits>

#include "core/astro/CachedCalendar.h"
#include "core/astro/EkTimeScales.h"
#include "core/astro/EphemerisTexts.h"

namespace skyvela {
namespace {

namespace ts = ephemeris::timescales;
using platform::CalendarUnit;

constexpr double kReferenceMjd = 51910.0;  // 2001-01-01 00:00 UTC
constexpr double kSecondsPerDay = 86400.0;

long field(const platform::Calendar& calendar, CalendarUnit unit, platform::Date date) {
    return calendar.component(unit, date);
}

platform::Date dayAt(platform::Date date, const platform::Calendar& calendar, long hour, long minute, long second) {
    platform::DateComponents c = calendar.components(CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day, date);
    c.hour = hour;
    c.minute = minute;
    c.second = second;
    return calendar.dateFromComponents(c).value_or(date);
}

}  // namespace

platform::Date DateEphemeris::dateWithEkDateTime(const ephemeris::EkDateTime& dt, bool withSeconds) {
    if (!std::isfinite(dt.minutes_)) return platform::Date(std::numeric_limits<double>::quiet_NaN());
    return platform::Date(
        ts::SecondsSinceReferenceDate(dt.year_, dt.month_, dt.day_, dt.hour_, dt.minutes_, withSeconds));
}

void DateEphemeris::ekDateTimeForDate(platform::Date date, ephemeris::EkDateTime* dateTime) {
    if (!dateTime) return;
    *dateTime = ekDateTimeForDate(date);
}

ephemeris::EkDateTime DateEphemeris::ekDateTimeForDate(platform::Date date) {
    const double t = date.timeIntervalSinceReferenceDate();
    // Beyond about 300 million years the day count no longer has whole seconds (and the year
    // would not fit its field): no date-time, as for NaN.
    if (!std::isfinite(t) || std::fabs(t) > 1e16) {
        return ephemeris::EkDateTime(0, 0, 0, 0, std::numeric_limits<double>::quiet_NaN());
    }
    const double seconds = std::floor(t);
    const double days = std::floor(seconds / kSecondsPerDay);
    const auto secondOfDay = static_cast<std::int64_t>(seconds - days * kSecondsPerDay);
    // Midnight of a whole MJD: the civil conversion is exact.
    const ts::CivilFields civil = ts::FromJulianDay(kReferenceMjd + days + ephemeris::kMjdOffset);
    const std::int64_t hour = secondOfDay / 3600;
    const std::int64_t minute = (secondOfDay % 3600) / 60;
    const std::int64_t second = secondOfDay % 60;
    return ephemeris::EkDateTime(static_cast<std::int32_t>(civil.year), static_cast<std::int32_t>(civil.month),
                                 static_cast<std::int32_t>(civil.day), static_cast<std::int32_t>(hour),
                                 static_cast<double>(minute) + static_cast<double>(second) / 60.0);
}

platform::Date DateEphemeris::dateFromModifiedJulianDay(double mjd, bool withSeconds) {
    ephemeris::EkDateTime dt;
    dt.FromModifiedJulianDay(mjd);
    return dateWithEkDateTime(dt, withSeconds);
}

double DateEphemeris::modifiedJulianDay(platform::Date date) { return ekDateTimeForDate(date).ModifiedJulianDay(); }

platform::Date DateEphemeris::dateWithStartDateTime(platform::Date date) {
    return dateWithStartDateTime(date, CachedCalendar::cachedCalendar());
}
platform::Date DateEphemeris::dateWithNoonDateTime(platform::Date date) {
    return dateWithNoonDateTime(date, CachedCalendar::cachedCalendar());
}
platform::Date DateEphemeris::dateWithEndDateTime(platform::Date date) {
    return dateWithEndDateTime(date, CachedCalendar::cachedCalendar());
}
platform::Date DateEphemeris::dateWithStartDateTime(platform::Date date, const platform::Calendar& calendar) {
    return dayAt(date, calendar, 0, 0, 0);
}
platform::Date DateEphemeris::dateWithNoonDateTime(platform::Date date, const platform::Calendar& calendar) {
    return dayAt(date, calendar, 12, 0, 0);
}
platform::Date DateEphemeris::dateWithEndDateTime(platform::Date date, const platform::Calendar& calendar) {
    return dayAt(date, calendar, 23, 59, 59);
}

bool DateEphemeris::dateIsBetweenDate(platform::Date date, platform::Date start, platform::Date end) {
    return date > start && date < end;
}

platform::Date DateEphemeris::closestDateFromDate(platform::Date first, platform::Date second, platform::Date date) {
    if (dateIsBetweenDate(date, first, second)) return date;
    const double toFirst = std::fabs(date.timeIntervalSinceDate(first));
    const double toSecond = std::fabs(date.timeIntervalSinceDate(second));
    return toFirst < toSecond ? first : second;
}

bool DateEphemeris::isDateSameDayAsDate(platform::Date a, platform::Date b) {
    return isDateSameDayAsDate(a, b, CachedCalendar::cachedCalendar());
}

bool DateEphemeris::isDateSameDayAsDate(platform::Date a, platform::Date b, const platform::Calendar& calendar) {
    const CalendarUnit units = CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day;
    const platform::DateComponents ca = calendar.components(units, a);
    const platform::DateComponents cb = calendar.components(units, b);
    return ca.day == cb.day && ca.month == cb.month && ca.year == cb.year;
}

platform::Date DateEphemeris::firstDayOfYear(std::uint64_t year) {
    const platform::Calendar current = platform::Calendar::currentCalendar();
    platform::DateComponents c;
    c.year = static_cast<long>(year);
    c.month = 1;
    c.day = 1;
    const platform::Date first = current.dateFromComponents(c).value_or(platform::Date());
    return dateWithStartDateTime(first);
}

platform::Date DateEphemeris::dateByAddingNumberOfDays(platform::Date date, std::int64_t days) {
    return dateByAddingNumberOfDays(date, days, CachedCalendar::cachedCalendar());
}

platform::Date DateEphemeris::dateByAddingNumberOfDays(platform::Date date, std::int64_t days,
                                                       const platform::Calendar& calendar) {
    return calendar.dateByAddingUnit(CalendarUnit::Day, static_cast<long>(days), date)
        .value_or(date.dateByAddingTimeInterval(static_cast<double>(days) * kSecondsPerDay));
}

std::int32_t DateEphemeris::yearValue(platform::Date date) { return yearValue(date, CachedCalendar::cachedCalendar()); }
std::int32_t DateEphemeris::monthValue(platform::Date date) {
    return monthValue(date, CachedCalendar::cachedCalendar());
}
std::int32_t DateEphemeris::dayValue(platform::Date date) { return dayValue(date, CachedCalendar::cachedCalendar()); }
std::int32_t DateEphemeris::hourValue(platform::Date date) {
    return static_cast<std::int32_t>(field(CachedCalendar::cachedCalendar(), CalendarUnit::Hour, date));
}
std::int32_t DateEphemeris::minuteValue(platform::Date date) {
    return static_cast<std::int32_t>(field(CachedCalendar::cachedCalendar(), CalendarUnit::Minute, date));
}
std::int32_t DateEphemeris::yearValue(platform::Date date, const platform::Calendar& calendar) {
    return static_cast<std::int32_t>(field(calendar, CalendarUnit::Year, date));
}
std::int32_t DateEphemeris::monthValue(platform::Date date, const platform::Calendar& calendar) {
    return static_cast<std::int32_t>(field(calendar, CalendarUnit::Month, date));
}
std::int32_t DateEphemeris::dayValue(platform::Date date, const platform::Calendar& calendar) {
    return static_cast<std::int32_t>(field(calendar, CalendarUnit::Day, date));
}

double DateEphemeris::timeAsFractionOfDay(platform::Date date) {
    const platform::DateComponents c = CachedCalendar::cachedCalendar().components(
        CalendarUnit::Hour | CalendarUnit::Minute | CalendarUnit::Second, date);
    const double hours = static_cast<double>(c.hour.value_or(0)) + static_cast<double>(c.minute.value_or(0)) / 60.0 +
                         static_cast<double>(c.second.value_or(0)) / 3600.0;
    return hours / 24.0;
}

unsigned DateEphemeris::weekday(platform::Date date) {
    const platform::Calendar current = platform::Calendar::currentCalendar();
    return static_cast<unsigned>(current.ordinalityOfUnit(CalendarUnit::Weekday, CalendarUnit::WeekOfMonth, date));
}

const char* DateEphemeris::weekdayAbbreviationKey(long weekdayNumber) {
    switch (weekdayNumber) {
        case 1: return "week_day_abbr_su";
        case 2: return "week_day_abbr_mo";
        case 3: return "week_day_abbr_tu";
        case 4: return "week_day_abbr_we";
        case 5: return "week_day_abbr_th";
        case 6: return "week_day_abbr_fr";
        default: return "week_day_abbr_sa";
    }
}

std::string DateEphemeris::weekdayAbbreviation(platform::Date date) {
    const platform::Calendar current = platform::Calendar::currentCalendar();
    return texts::localized(texts::kCommonTable, weekdayAbbreviationKey(current.component(CalendarUnit::Weekday, date)));
}

unsigned DateEphemeris::numberOfDaysInMonth(platform::Date date) {
    const platform::Calendar current = platform::Calendar::currentCalendar();
    const auto range = current.rangeOfUnit(CalendarUnit::Day, CalendarUnit::Month, date);
    return range ? static_cast<unsigned>(range->length) : 0u;
}

platform::Date DateEphemeris::nextMainHour(platform::Date date) {
    const platform::Calendar& calendar = CachedCalendar::cachedCalendar();
    platform::DateComponents c = calendar.components(CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day |
                                                         CalendarUnit::Hour | CalendarUnit::Minute | CalendarUnit::Second,
                                                     date);
    c.hour = c.hour.value_or(0) + 1;
    c.minute = 0;
    c.second = 0;
    return calendar.dateFromComponents(c).value_or(date);
}

platform::Date DateEphemeris::previousMainHour(platform::Date date) {
    const platform::Calendar& calendar = CachedCalendar::cachedCalendar();
    platform::DateComponents c = calendar.components(CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day |
                                                         CalendarUnit::Hour | CalendarUnit::Minute | CalendarUnit::Second,
                                                     date);
    c.minute = 0;
    return calendar.dateFromComponents(c).value_or(date);
}

float DateEphemeris::floatHour(platform::Date date) {
    const platform::DateComponents c = CachedCalendar::cachedCalendar().components(
        CalendarUnit::Hour | CalendarUnit::Minute | CalendarUnit::Second, date);
    return static_cast<float>(c.hour.value_or(0)) + static_cast<float>(c.minute.value_or(0)) / 60.0f +
           static_cast<float>(c.second.value_or(0)) / 3600.0f;
}

}  // namespace skyvela
