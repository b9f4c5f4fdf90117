#pragma once
// The two calendars that the date operations of the event models share: the cached calendar
// (the user's calendar, in the working time zone that the planner and the information screens
// set) and the GMT calendar.
//
// Calendars are not thread-safe, so each thread works on its own instance: cachedCalendar()
// returns this thread's copy of the cached calendar, re-zoned whenever the working zone has
// changed since its last use. The working zone itself is shared and may be changed from any
// thread.
#include <cstddef>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/TimeZone.h"

namespace skyvela {

class CachedCalendar {
public:
    // This thread's instance of the cached calendar: the platform's current calendar (locale,
    // first weekday) as it was on the first call in the process, in the working zone. The
    // reference stays valid on the calling thread only.
    static const platform::Calendar& cachedCalendar();
    // How many threads' calendars the process holds: a thread's calendar goes to the next
    // thread when it ends.
    static std::size_t threadCalendarsMade();
    // A Gregorian calendar in the zone "GMT" (an independent copy; it is never re-zoned).
    static platform::Calendar gmtCachedCalendar();

    // The working zone: at first the default zone of the first call.
    static platform::TimeZone timeZone();
    static void setTimeZone(const platform::TimeZone& zone);
};

}  // namespace skyvela
