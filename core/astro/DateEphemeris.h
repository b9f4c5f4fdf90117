#pragma once
// Platform dates of ephemeris instants, and the day arithmetic of the event models.
//
// An instant travels in three forms: the MJD (UT), the UTC EkDateTime and the platform date.
// Conversions between EkDateTime and dates are GMT civil arithmetic and never depend on the
// working zone; they hold no shared state and are safe from any thread. The minute rounding of
// dateWithEkDateTime / dateFromModifiedJulianDay is the rounding of every event time shown.
//
// "Local" means the zone of a calendar: the operations without a calendar argument use this
// thread's cached calendar (CachedCalendar, working zone); work that leaves the main thread
// passes a calendar of its own.
#include <cstdint>
#include <string>

#include "core/astro/EkDateTime.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"

namespace skyvela {

struct DateEphemeris {
    // ---- Instants ---------------------------------------------------------------------------

    // The date of the record's fields in GMT. With seconds: minute = minutes truncated, second =
    // the rest times 60 truncated. Without: the nearest whole minute (minute 60 rolls over).
    // Fields out of range roll over as in a lenient calendar.
    static platform::Date dateWithEkDateTime(const ephemeris::EkDateTime& dateTime, bool withSeconds = false);
    // GMT fields of the date; minutes = minute + whole seconds / 60 (fractions of a second dropped).
    static void ekDateTimeForDate(platform::Date date, ephemeris::EkDateTime* dateTime);
    static ephemeris::EkDateTime ekDateTimeForDate(platform::Date date);
    static platform::Date dateFromModifiedJulianDay(double mjd, bool withSeconds = false);
    static double modifiedJulianDay(platform::Date date);

    // ---- Local days ---------------------------------------------------------------------------

    static platform::Date dateWithStartDateTime(platform::Date date);  // 00:00:00 of the local day
    static platform::Date dateWithNoonDateTime(platform::Date date);   // 12:00:00
    static platform::Date dateWithEndDateTime(platform::Date date);    // 23:59:59
    static platform::Date dateWithStartDateTime(platform::Date date, const platform::Calendar& calendar);
    static platform::Date dateWithNoonDateTime(platform::Date date, const platform::Calendar& calendar);
    static platform::Date dateWithEndDateTime(platform::Date date, const platform::Calendar& calendar);

    // Strictly after start and strictly before end.
    static bool dateIsBetweenDate(platform::Date date, platform::Date start, platform::Date end);
    // The date itself when strictly between the bounds, else the nearer bound (the second on a tie).
    static platform::Date closestDateFromDate(platform::Date first, platform::Date second, platform::Date date);
    static bool isDateSameDayAsDate(platform::Date a, platform::Date b);
    static bool isDateSameDayAsDate(platform::Date a, platform::Date b, const platform::Calendar& calendar);
    // 1 January of the year (platform's current calendar), at the local start of the day.
    static platform::Date firstDayOfYear(std::uint64_t year);

    // Calendar days: across a daylight-saving change a day is 23 or 25 hours long.
    static platform::Date dateByAddingNumberOfDays(platform::Date date, std::int64_t days);
    static platform::Date dateByAddingNumberOfDays(platform::Date date, std::int64_t days,
                                                   const platform::Calendar& calendar);

    static std::int32_t yearValue(platform::Date date);
    static std::int32_t monthValue(platform::Date date);
    static std::int32_t dayValue(platform::Date date);
    static std::int32_t hourValue(platform::Date date);
    static std::int32_t minuteValue(platform::Date date);
    static std::int32_t yearValue(platform::Date date, const platform::Calendar& calendar);
    static std::int32_t monthValue(platform::Date date, const platform::Calendar& calendar);
    static std::int32_t dayValue(platform::Date date, const platform::Calendar& calendar);

    // (hour + minute / 60 + second / 3600) / 24 of the local fields.
    static double timeAsFractionOfDay(platform::Date date);
    // Ordinal of the day within its week (1 = the current calendar's first weekday).
    static unsigned weekday(platform::Date date);
    // Localized abbreviation of the weekday ("Common" table).
    static std::string weekdayAbbreviation(platform::Date date);
    // Key of the weekday abbreviation for a weekday number (1 = Sunday); other values: Saturday.
    static const char* weekdayAbbreviationKey(long weekdayNumber);
    static unsigned numberOfDaysInMonth(platform::Date date);

    // The next whole local hour (minute and second 0); hour 24 rolls into the next day.
    static platform::Date nextMainHour(platform::Date date);
    // The minute set to 0; the second is kept (10:25:40 gives 10:00:40).
    static platform::Date previousMainHour(platform::Date date);
    // Local time of day in hours, seconds included.
    static float floatHour(platform::Date date);
};

}  // namespace skyvela
