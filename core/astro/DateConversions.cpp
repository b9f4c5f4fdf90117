#include "core/astro/DateConversions.h"

#include <cmath>

#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "platform/foundation/DateComponents.h"

namespace skyvela {

SVDateTime DateConversions::gmtDateTime(platform::Date date) {
    using platform::CalendarUnit;
    const auto c = CachedCalendar::gmtCachedCalendar().components(
        CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day | CalendarUnit::Hour | CalendarUnit::Minute |
            CalendarUnit::Second,
        date);
    return SVDateTime(c.year.value_or(0), c.month.value_or(0), c.day.value_or(0), c.hour.value_or(0),
                      static_cast<double>(c.minute.value_or(0)) + static_cast<double>(c.second.value_or(0)) / 60.0);
}

double DateConversions::modifiedJulianDate(platform::Date date) { return gmtDateTime(date).modifiedJulianDay(); }

std::optional<platform::Date> DateConversions::fromModifiedJulianDate(double mjd, bool withSeconds) {
    if (!std::isfinite(mjd)) return std::nullopt;
    SVDateTime dt;
    dt.fromJulianDay(mjd + 2400000.5);
    return dt.toDate(withSeconds);
}

platform::Date DateConversions::dateWithStartDateTime(platform::Date date) {
    return DateEphemeris::dateWithStartDateTime(date, CachedCalendar::cachedCalendar());
}

platform::Date DateConversions::dateByAddingNumberOfDays(platform::Date date, std::int64_t days) {
    return DateEphemeris::dateByAddingNumberOfDays(date, days, CachedCalendar::cachedCalendar());
}

}  // namespace skyvela
