#include "ui/TimeZoneString.h"

#include <cstdio>
#include <cstdlib>

namespace skyvela {

std::string TimeZoneString::gmtOffsetStringValueForDate(const platform::TimeZone& zone, platform::Date date) {
    const long offset = zone.secondsFromGMTForDate(date);
    const long hours = offset / 3600;  // truncated towards zero
    const long minutes = std::labs((offset - hours * 3600) / 60);
    std::string sign;
    if (offset >= 0) {
        sign = "+";
    } else if (hours == 0) {
        sign = "-";  // h carries no sign of its own here
    }
    char buffer[48];
    if (minutes == 0) {
        std::snprintf(buffer, sizeof buffer, "GMT%s%ld", sign.c_str(), hours);
    } else {
        std::snprintf(buffer, sizeof buffer, "GMT%s%ld:%02ld", sign.c_str(), hours, minutes);
    }
    return buffer;
}

}  // namespace skyvela
