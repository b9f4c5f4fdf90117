#include "platform/widgets/Timeline.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Locale.h"

namespace platform {

Date timelineReloadDate(const TimelineReloadPolicy& policy, Date shownAt, const TimeZone& zone) {
    if (policy.kind == TimelineReloadPolicy::Kind::after) return policy.date;
    Calendar calendar(zone, Locale::currentLocale());
    const Date start = calendar.startOfDayForDate(shownAt);
    // The start of the next day: a day later than this one's start, found by the calendar (23 or
    // 25 hours across a change of daylight saving time).
    if (auto next = calendar.dateByAddingUnit(CalendarUnit::Day, 1, start)) return calendar.startOfDayForDate(*next);
    return start.dateByAddingTimeInterval(86400);
}

}  // namespace platform
