#pragma once
// The GMT offset of a time zone as text: "GMT+1", "GMT+5:30", "GMT-3:30", "GMT+0".
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

namespace skyvela {

struct TimeZoneString {
    // A negative offset of less than an hour keeps its sign: "GMT-0:30".
    static std::string gmtOffsetStringValueForDate(const platform::TimeZone& zone, platform::Date date);
};

}  // namespace skyvela
