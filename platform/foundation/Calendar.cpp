#include "platform/foundation/Calendar.h"

#include <climits>
#include <cmath>

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include "platform/foundation/IcuSupport.h"

namespace platform {
namespace {

using icu_support::fromUDate;
using icu_support::toUDate;

std::unique_ptr<icu::Calendar> makeIcuCalendar(const TimeZone& zone, const Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    auto cal = std::make_unique<icu::GregorianCalendar>(zone.icuTimeZone().clone(),
                                                        icu::Locale(locale.localeIdentifier().c_str()), status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        cal = std::make_unique<icu::GregorianCalendar>(zone.icuTimeZone().clone(), icu::Locale::getRoot(), status);
    }
    cal->setLenient(true);
    // A wall-clock time that occurs twice (autumn change) means its first occurrence; one that
    // does not occur (spring change) means the moment after the gap.
    cal->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    cal->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    return cal;
}

bool fitsInt32(long v) { return v >= INT32_MIN && v <= INT32_MAX; }

// Milliseconds below the whole millisecond ICU keeps, as seconds.
double subMillisecondSeconds(double udate) { return (udate - std::floor(udate)) / 1000.0; }

}  // namespace

Calendar::Calendar() : Calendar(TimeZone::defaultTimeZone(), Locale::currentLocale()) {}

Calendar::Calendar(const TimeZone& zone, const Locale& locale)
    : zone_(zone), locale_(locale), cal_(makeIcuCalendar(zone, locale)) {}

Calendar Calendar::currentCalendar() { return Calendar(); }

Calendar Calendar::gmtCalendar() { return Calendar(TimeZone::gmt(), Locale::currentLocale()); }

Calendar::Calendar(const Calendar& other)
    : zone_(other.zone_), locale_(other.locale_), cal_(other.cal_->clone()) {}

Calendar& Calendar::operator=(const Calendar& other) {
    if (this != &other) {
        zone_ = other.zone_;
        locale_ = other.locale_;
        cal_.reset(other.cal_->clone());
    }
    return *this;
}

Calendar::Calendar(Calendar&&) noexcept = default;
Calendar& Calendar::operator=(Calendar&&) noexcept = default;
Calendar::~Calendar() = default;

void Calendar::setTimeZone(const TimeZone& zone) {
    zone_ = zone;
    cal_->setTimeZone(zone.icuTimeZone());
}

void Calendar::setLocale(const Locale& locale) {
    locale_ = locale;
    cal_ = makeIcuCalendar(zone_, locale_);
}

long Calendar::firstWeekday() const { return static_cast<long>(cal_->getFirstDayOfWeek()); }

void Calendar::setFirstWeekday(long weekday) {
    if (weekday >= 1 && weekday <= 7) cal_->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(weekday));
}

long Calendar::minimumDaysInFirstWeek() const { return cal_->getMinimalDaysInFirstWeek(); }

void Calendar::setMinimumDaysInFirstWeek(long days) {
    if (days >= 1 && days <= 7) cal_->setMinimalDaysInFirstWeek(static_cast<uint8_t>(days));
}

icu::Calendar& Calendar::prepared(Date date) const {
    // ICU keeps a fraction of a millisecond through some operations and not others: it works on
    // whole milliseconds here and callers carry the rest.
    UErrorCode status = U_ZERO_ERROR;
    cal_->setTime(std::floor(toUDate(date)), status);
    return *cal_;
}

std::optional<Date> Calendar::dateFromComponents(const DateComponents& c) const {
    std::unique_ptr<icu::Calendar> zoned;
    icu::Calendar* cal = cal_.get();
    if (c.timeZone && !(*c.timeZone == zone_)) {
        zoned.reset(cal_->clone());
        zoned->setTimeZone(c.timeZone->icuTimeZone());
        cal = zoned.get();
    }
    cal->clear();
    bool ok = true;
    auto set = [&](UCalendarDateFields field, long value) {
        if (!fitsInt32(value)) {
            ok = false;
            return;
        }
        cal->set(field, static_cast<int32_t>(value));
    };
    if (c.era) set(UCAL_ERA, *c.era);
    const bool byWeekOfYear = !c.day && c.weekOfYear;
    if (byWeekOfYear && c.yearForWeekOfYear)
        set(UCAL_YEAR_WOY, *c.yearForWeekOfYear);
    else
        set(UCAL_YEAR, c.year.value_or(1));
    // The last group set decides how ICU resolves the day.
    if (c.day || (!c.weekday && !c.weekOfYear)) {
        set(UCAL_MONTH, c.month.value_or(1) - 1);
        set(UCAL_DATE, c.day.value_or(1));
    } else if (byWeekOfYear) {
        set(UCAL_WEEK_OF_YEAR, *c.weekOfYear);
        set(UCAL_DAY_OF_WEEK, c.weekday.value_or(firstWeekday()));
    } else if (c.weekOfMonth) {
        set(UCAL_MONTH, c.month.value_or(1) - 1);
        set(UCAL_WEEK_OF_MONTH, *c.weekOfMonth);
        set(UCAL_DAY_OF_WEEK, *c.weekday);
    } else {
        set(UCAL_MONTH, c.month.value_or(1) - 1);
        set(UCAL_DAY_OF_WEEK, *c.weekday);
        set(UCAL_DAY_OF_WEEK_IN_MONTH, c.weekdayOrdinal.value_or(1));
    }
    set(UCAL_HOUR_OF_DAY, c.hour.value_or(0));
    set(UCAL_MINUTE, c.minute.value_or(0));
    set(UCAL_SECOND, c.second.value_or(0));
    const long nanos = c.nanosecond.value_or(0);
    const long millis = static_cast<long>(std::floor(nanos / 1e6));
    set(UCAL_MILLISECOND, millis);
    if (!ok) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const UDate t = cal->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return fromUDate(t).dateByAddingTimeInterval((nanos - millis * 1e6) / 1e9);
}

DateComponents Calendar::components(CalendarUnit units, Date date) const {
    icu::Calendar& cal = prepared(date);
    UErrorCode status = U_ZERO_ERROR;
    auto get = [&](UCalendarDateFields f) { return static_cast<long>(cal.get(f, status)); };
    DateComponents c;
    if (hasUnit(units, CalendarUnit::Era)) c.era = get(UCAL_ERA);
    if (hasUnit(units, CalendarUnit::Year)) c.year = get(UCAL_YEAR);
    if (hasUnit(units, CalendarUnit::Month)) c.month = get(UCAL_MONTH) + 1;
    if (hasUnit(units, CalendarUnit::Day)) c.day = get(UCAL_DATE);
    if (hasUnit(units, CalendarUnit::Hour)) c.hour = get(UCAL_HOUR_OF_DAY);
    if (hasUnit(units, CalendarUnit::Minute)) c.minute = get(UCAL_MINUTE);
    if (hasUnit(units, CalendarUnit::Second)) c.second = get(UCAL_SECOND);
    if (hasUnit(units, CalendarUnit::Nanosecond)) {
        // Zone offsets are whole seconds, so the fraction of the second is the same in every zone.
        const double t = date.timeIntervalSinceReferenceDate();
        c.nanosecond = std::min(std::lround((t - std::floor(t)) * 1e9), 999999999L);
    }
    if (hasUnit(units, CalendarUnit::Weekday)) c.weekday = get(UCAL_DAY_OF_WEEK);
    if (hasUnit(units, CalendarUnit::WeekdayOrdinal)) c.weekdayOrdinal = get(UCAL_DAY_OF_WEEK_IN_MONTH);
    if (hasUnit(units, CalendarUnit::Quarter)) c.quarter = get(UCAL_MONTH) / 3 + 1;
    if (hasUnit(units, CalendarUnit::WeekOfMonth)) c.weekOfMonth = get(UCAL_WEEK_OF_MONTH);
    if (hasUnit(units, CalendarUnit::WeekOfYear)) c.weekOfYear = get(UCAL_WEEK_OF_YEAR);
    if (hasUnit(units, CalendarUnit::YearForWeekOfYear)) c.yearForWeekOfYear = get(UCAL_YEAR_WOY);
    if (hasUnit(units, CalendarUnit::TimeZone)) c.timeZone = zone_;
    return c;
}

long Calendar::component(CalendarUnit unit, Date date) const {
    const DateComponents c = components(unit, date);
    for (const auto* v : {&c.era, &c.year, &c.month, &c.day, &c.hour, &c.minute, &c.second, &c.nanosecond,
                          &c.weekday, &c.weekdayOrdinal, &c.quarter, &c.weekOfMonth, &c.weekOfYear,
                          &c.yearForWeekOfYear})
        if (*v) return **v;
    return 0;
}

DateComponents Calendar::components(CalendarUnit units, Date from, Date to) const {
    icu::Calendar& cal = prepared(from);
    const UDate target = toUDate(to);
    DateComponents c;
    auto diff = [&](UCalendarDateFields f) {
        UErrorCode status = U_ZERO_ERROR;
        const long d = cal.fieldDifference(target, f, status);
        return U_FAILURE(status) ? 0L : d;
    };
    if (hasUnit(units, CalendarUnit::Year)) c.year = diff(UCAL_YEAR);
    if (hasUnit(units, CalendarUnit::Month)) c.month = diff(UCAL_MONTH);
    if (hasUnit(units, CalendarUnit::WeekOfYear)) c.weekOfYear = diff(UCAL_WEEK_OF_YEAR);
    if (hasUnit(units, CalendarUnit::Day)) c.day = diff(UCAL_DATE);
    if (hasUnit(units, CalendarUnit::Hour)) c.hour = diff(UCAL_HOUR_OF_DAY);
    if (hasUnit(units, CalendarUnit::Minute)) c.minute = diff(UCAL_MINUTE);
    if (hasUnit(units, CalendarUnit::Second)) c.second = diff(UCAL_SECOND);
    if (hasUnit(units, CalendarUnit::Nanosecond)) c.nanosecond = diff(UCAL_MILLISECOND) * 1000000L;
    return c;
}

std::optional<Date> Calendar::dateByAddingComponents(const DateComponents& c, Date date) const {
    icu::Calendar& cal = prepared(date);
    UErrorCode status = U_ZERO_ERROR;
    bool ok = true;
    auto add = [&](UCalendarDateFields f, const std::optional<long>& v) {
        if (!v || *v == 0) return;
        if (!fitsInt32(*v)) {
            ok = false;
            return;
        }
        cal.add(f, static_cast<int32_t>(*v), status);
    };
    add(UCAL_ERA, c.era);
    add(UCAL_YEAR, c.year);
    add(UCAL_YEAR, c.yearForWeekOfYear);
    add(UCAL_MONTH, c.quarter ? std::optional<long>(*c.quarter * 3) : std::nullopt);
    add(UCAL_MONTH, c.month);
    add(UCAL_WEEK_OF_YEAR, c.weekOfYear);
    add(UCAL_WEEK_OF_YEAR, c.weekOfMonth);
    add(UCAL_DATE, c.day);
    add(UCAL_DATE, c.weekday);
    add(UCAL_WEEK_OF_YEAR, c.weekdayOrdinal);
    add(UCAL_HOUR_OF_DAY, c.hour);
    add(UCAL_MINUTE, c.minute);
    add(UCAL_SECOND, c.second);
    if (!ok || U_FAILURE(status)) return std::nullopt;
    const double extra = c.nanosecond.value_or(0) / 1e9;
    const UDate t = cal.getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return fromUDate(t).dateByAddingTimeInterval(subMillisecondSeconds(toUDate(date)) + extra);
}

std::optional<Date> Calendar::dateByAddingUnit(CalendarUnit unit, long value, Date date) const {
    DateComponents c;
    switch (unit) {
        case CalendarUnit::Era: c.era = value; break;
        case CalendarUnit::Year: c.year = value; break;
        case CalendarUnit::YearForWeekOfYear: c.yearForWeekOfYear = value; break;
        case CalendarUnit::Quarter: c.quarter = value; break;
        case CalendarUnit::Month: c.month = value; break;
        case CalendarUnit::WeekOfYear: c.weekOfYear = value; break;
        case CalendarUnit::WeekOfMonth: c.weekOfMonth = value; break;
        case CalendarUnit::Day: c.day = value; break;
        case CalendarUnit::Weekday: c.weekday = value; break;
        case CalendarUnit::WeekdayOrdinal: c.weekdayOrdinal = value; break;
        case CalendarUnit::Hour: c.hour = value; break;
        case CalendarUnit::Minute: c.minute = value; break;
        case CalendarUnit::Second: c.second = value; break;
        case CalendarUnit::Nanosecond: c.nanosecond = value; break;
        default: return std::nullopt;
    }
    return dateByAddingComponents(c, date);
}

Date Calendar::startOfDayForDate(Date date) const {
    icu::Calendar& cal = prepared(date);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t y = cal.get(UCAL_EXTENDED_YEAR, status);
    const int32_t m = cal.get(UCAL_MONTH, status);
    const int32_t d = cal.get(UCAL_DATE, status);
    cal.clear();
    cal.set(UCAL_EXTENDED_YEAR, y);
    cal.set(UCAL_MONTH, m);
    cal.set(UCAL_DATE, d);
    const UDate t = cal.getTime(status);
    return U_FAILURE(status) ? date : fromUDate(t);
}

bool Calendar::isDateInSameDayAsDate(Date a, Date b) const {
    const auto units = CalendarUnit::Era | CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day;
    return components(units, a) == components(units, b);
}

std::optional<Calendar::Range> Calendar::rangeOfUnit(CalendarUnit smaller, CalendarUnit larger, Date date) const {
    icu::Calendar& cal = prepared(date);
    UErrorCode status = U_ZERO_ERROR;
    using U = CalendarUnit;
    if (smaller == U::Day && larger == U::Month) return Range{1, cal.getActualMaximum(UCAL_DATE, status)};
    if (smaller == U::Day && larger == U::Year) return Range{1, cal.getActualMaximum(UCAL_DAY_OF_YEAR, status)};
    if (smaller == U::Month && larger == U::Year) return Range{1, 12};
    if (smaller == U::Hour && larger == U::Day) return Range{0, 24};
    if (smaller == U::Minute && larger == U::Hour) return Range{0, 60};
    if (smaller == U::Second && larger == U::Minute) return Range{0, 60};
    if (smaller == U::Weekday && (larger == U::WeekOfMonth || larger == U::WeekOfYear)) return Range{1, 7};
    if (smaller == U::WeekOfMonth && larger == U::Month) {
        const int32_t last = cal.getActualMaximum(UCAL_DATE, status);
        cal.set(UCAL_DATE, 1);
        const long first = cal.get(UCAL_WEEK_OF_MONTH, status);
        cal.set(UCAL_DATE, last);
        const long lastWeek = cal.get(UCAL_WEEK_OF_MONTH, status);
        if (U_FAILURE(status)) return std::nullopt;
        return Range{first, lastWeek - first + 1};
    }
    return std::nullopt;
}

long Calendar::ordinalityOfUnit(CalendarUnit smaller, CalendarUnit larger, Date date) const {
    icu::Calendar& cal = prepared(date);
    UErrorCode status = U_ZERO_ERROR;
    auto get = [&](UCalendarDateFields f) { return static_cast<long>(cal.get(f, status)); };
    using U = CalendarUnit;
    long result = 0;
    if (smaller == U::Day && larger == U::Month) result = get(UCAL_DATE);
    else if (smaller == U::Day && larger == U::Year) result = get(UCAL_DAY_OF_YEAR);
    else if (smaller == U::Month && larger == U::Year) result = get(UCAL_MONTH) + 1;
    else if (smaller == U::Hour && larger == U::Day) result = get(UCAL_HOUR_OF_DAY) + 1;
    else if (smaller == U::Minute && larger == U::Hour) result = get(UCAL_MINUTE) + 1;
    else if (smaller == U::Second && larger == U::Minute) result = get(UCAL_SECOND) + 1;
    else if (smaller == U::Weekday && larger == U::Month) result = get(UCAL_DAY_OF_WEEK_IN_MONTH);
    else if (smaller == U::Weekday && (larger == U::WeekOfMonth || larger == U::WeekOfYear))
        result = (get(UCAL_DAY_OF_WEEK) - firstWeekday() + 7) % 7 + 1;
    else if (smaller == U::WeekOfMonth && larger == U::Month) {
        const long week = get(UCAL_WEEK_OF_MONTH);
        cal.set(UCAL_DATE, 1);
        result = week - get(UCAL_WEEK_OF_MONTH) + 1;
    }
    return U_FAILURE(status) ? 0 : result;
}

}  // namespace platform
