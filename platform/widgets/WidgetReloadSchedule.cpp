#include "platform/widgets/WidgetReloadSchedule.h"

#include <algorithm>
#include <cmath>

namespace platform {

double WidgetReloadSchedule::secondsToSleep(Date wallNow) const {
    const double t = wallNow.timeIntervalSince1970();
    const double toMinute = 60.0 - std::fmod(t, 60.0);
    const double toReload = reloadDate_.timeIntervalSinceDate(wallNow);
    return std::max(0.05, std::min(toMinute, toReload));
}

}  // namespace platform
