#pragma once
// A Gregorian calendar in a time zone and a locale: splits dates into fields, makes dates from
// fields (leniently: minute 60, day 0 and 30 February roll over), and does calendar arithmetic,
// so that adding a day across a daylight-saving change gives a 23- or 25-hour day.
//
// A Calendar is not thread-safe: one thread at a time. Shared instances belong to the main
// thread; other threads work on a copy (copying makes an independent calendar).
#include <memory>
#include <optional>
#include <string>

#include <unicode/uversion.h>

#include "platform/foundation/Date.h"
#include "platform/foundation/DateComponents.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace platform {

class Calendar {
public:
    // A range of field values: the first value and the count.
    struct Range {
        long location = 0;
        long length = 0;
        bool operator==(const Range&) const = default;
    };

    // Gregorian, in the default time zone and the current locale (first weekday from the locale).
    Calendar();
    Calendar(const TimeZone& zone, const Locale& locale);
    // The user's calendar: Gregorian, current locale, default time zone at the time of the call.
    static Calendar currentCalendar();
    // Gregorian in the zone "GMT" with the current locale.
    static Calendar gmtCalendar();

    Calendar(const Calendar& other);
    Calendar& operator=(const Calendar& other);
    Calendar(Calendar&&) noexcept;
    Calendar& operator=(Calendar&&) noexcept;
    ~Calendar();

    // "gregorian"
    std::string calendarIdentifier() const { return "gregorian"; }
    const TimeZone& timeZone() const { return zone_; }
    void setTimeZone(const TimeZone& zone);
    const Locale& locale() const { return locale_; }
    // Also takes the locale's first weekday and minimum days of the first week.
    void setLocale(const Locale& locale);
    // 1 = Sunday ... 7 = Saturday.
    long firstWeekday() const;
    void setFirstWeekday(long weekday);
    long minimumDaysInFirstWeek() const;
    void setMinimumDaysInFirstWeek(long days);

    // Absent fields take the start of their range (year 1, January, day 1, 00:00:00); a zone in the
    // components overrides the calendar's. None when a value cannot be represented.
    std::optional<Date> dateFromComponents(const DateComponents& components) const;
    DateComponents components(CalendarUnit units, Date date) const;
    // One field; TimeZone and unsupported units give 0.
    long component(CalendarUnit unit, Date date) const;
    // Differences in whole units from `from` to `to`, largest unit first.
    DateComponents components(CalendarUnit units, Date from, Date to) const;

    // Adds the present fields, largest first. Days, weeks, months and years keep the wall-clock time
    // (a day across a daylight-saving change is 23 or 25 hours long); hours, minutes and seconds
    // add elapsed time.
    std::optional<Date> dateByAddingComponents(const DateComponents& components, Date date) const;
    std::optional<Date> dateByAddingUnit(CalendarUnit unit, long value, Date date) const;

    // The first instant of the date's day (00:00, or the first existing time after a midnight gap).
    Date startOfDayForDate(Date date) const;
    bool isDateInSameDayAsDate(Date a, Date b) const;
    // The values `smaller` takes within the `larger` unit containing the date: Day in Month
    // ({1, 28...31}), Day in Year, Month in Year, WeekOfMonth in Month, Hour in Day, Minute in Hour,
    // Second in Minute, Weekday in WeekOfMonth / WeekOfYear. None for other pairs.
    std::optional<Range> rangeOfUnit(CalendarUnit smaller, CalendarUnit larger, Date date) const;
    // The 1-based position of the date's `smaller` unit within its `larger` unit, for the pairs
    // above (Weekday in a week counts from the first weekday). 0 for other pairs.
    long ordinalityOfUnit(CalendarUnit smaller, CalendarUnit larger, Date date) const;

private:
    icu::Calendar& prepared(Date date) const;
    TimeZone zone_;
    Locale locale_;
    std::unique_ptr<icu::Calendar> cal_;
};

}  // namespace platform
