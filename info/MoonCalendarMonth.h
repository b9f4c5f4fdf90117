#pragma once
// The moon calendar's day records: for each day of a local month the moon as it looks at the
// place (lit fraction and lit side at its transit, or at the start of a day without one), with
// the principal phases on their days and the supermoons marked.
#include <optional>
#include <vector>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/sensors/Location.h"

namespace skyvela {

struct MoonCalendarDay {
    double mjd = 0;               // the transit, the day's start, or the principal phase's instant
    int phase = -1;               // 0 new moon … 3 last quarter on a principal-phase day, else -1
    float phaseIllumination = 0;  // exactly 0, 0.5 or 1 on principal-phase days
    bool isWaxing = false;        // the lit side as seen from the place (mirrored south of the equator)
    bool isSupermoon = false;
};

// Main loop (the working calendar): the records of the month whose first local day is firstDay.
std::vector<MoonCalendarDay> moonCalendarDaysForMonth(platform::Date firstDay, const std::optional<platform::Location>& location,
                                                      const platform::Calendar& calendar);

}  // namespace skyvela
