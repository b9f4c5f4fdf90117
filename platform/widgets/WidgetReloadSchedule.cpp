/*
 * Rounds the reload date up to a whole minute and works out how long to sleep before the next
 * check.
 */
#include "platform/widgets/WidgetReloadSchedule.h"

#include <algorithm>
#include <cmath>

namespace platform {

void WidgetReloadSchedule::setReloadDate(Date date) {
    const double t = date.timeIntervalSince1970();
    // 12:00:01 becomes 12:01:00, while 12:00:00 stays.
    reloadDate_ = std::isfinite(t) && t < 1e15 ? Date::fromTimeIntervalSince1970(std::ceil(t / 60.0) * 60.0) : date;
}

double WidgetReloadSchedule::secondsToSleep(Date wallNow) const {
    const double t = wallNow.timeIntervalSince1970();
    const double toMinute = 60.0 - std::fmod(t, 60.0);
    const double toReload = reloadDate_.timeIntervalSinceDate(wallNow);
    // At 12:00:45 with a reload at 12:05:00 this gives 15; an overdue reload gives 0.05.
    return std::max(0.05, std::min(toMinute, toReload));
}

}  // namespace platform
