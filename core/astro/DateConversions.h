#pragma once
// Conversions between platform dates, SVDateTime and Modified Julian Days, and day arithmetic in
// the working calendar, as the map tools and the widgets use them (the date helpers of the model
// library, named for those callers).
#include <cstdint>
#include <optional>

#include "core/astro/SVDateTime.h"
#include "platform/foundation/Date.h"

namespace skyvela {

struct DateConversions {
    // The date's fields in the GMT calendar; minutes carry the seconds as a fraction.
    static SVDateTime gmtDateTime(platform::Date date);
    static double modifiedJulianDate(platform::Date date);
    // Minutes rounded to the whole minute, or with the whole seconds kept; none for an instant
    // that is not finite.
    static std::optional<platform::Date> fromModifiedJulianDate(double mjd, bool withSeconds = false);
    // Midnight at the start of the date's day in the working time zone.
    static platform::Date dateWithStartDateTime(platform::Date date);
    // The same clock time `days` days later (earlier when negative) in the working calendar.
    static platform::Date dateByAddingNumberOfDays(platform::Date date, std::int64_t days);
};

}  // namespace skyvela
