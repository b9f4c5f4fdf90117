#include "ui/DateRange.h"

#include "core/astro/CachedCalendar.h"
#include "platform/foundation/Bundle.h"

namespace skyvela {

std::string DateRange::stringForDateRange() const {
    const bool one = count_ == 1;
    const char* key = nullptr;
    switch (type_) {
        case kDay: key = one ? "date_range_type_day" : "date_range_type_days"; break;
        case kWeek: key = one ? "date_range_type_week" : "date_range_type_weeks"; break;
        case kMonth: key = one ? "date_range_type_month" : "date_range_type_months"; break;
        default: key = one ? "date_range_type_year" : "date_range_type_years"; break;
    }
    return platform::localizedString(key, "Ephemeris");
}

std::string DateRange::stringValue() const {
    if (type_ == kCustom) return platform::localizedString("date_range_type_custom", "Ephemeris");
    return std::to_string(count_) + " " + stringForDateRange();
}

platform::Date DateRange::addToDate(platform::Date date) const {
    const platform::Calendar& calendar = CachedCalendar::cachedCalendar();
    auto c = calendar.components(platform::CalendarUnit::Year | platform::CalendarUnit::Month | platform::CalendarUnit::Day, date);
    platform::DateComponents d;
    d.year = c.year;
    d.month = c.month;
    d.day = c.day.value_or(1) - 1;
    switch (type_) {
        case kDay: *d.day += count_; break;
        case kWeek: *d.day += 7L * count_; break;
        case kMonth: *d.month += count_; break;
        case kYear: *d.year += count_; break;
        default: *d.day += count_; break;
    }
    d.hour = 0;
    d.minute = 0;
    d.second = 0;
    return calendar.dateFromComponents(d).value_or(date);
}

}  // namespace skyvela
