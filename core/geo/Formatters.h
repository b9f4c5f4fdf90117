#pragma once
// The three date formatters every screen shares (times, dates, date-times), so that all of them
// follow one working time zone, and fresh formatters for fixed machine formats and for the
// day-and-month texts of lists and graphs.
//
// The shared instance is created once (thread-safe). Its formatters belong to the main loop: they
// are handed out read-only, their zone changes only through setTimeZone() on the main loop, and
// work on other threads formats with a copy.
//
// setTimeZone() is where the working time zone changes: the process default zone, the cached
// calendar of the event models and these formatters always take a new zone together, so every date
// shown or split into days follows the same zone.
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/foundation/TimeZone.h"

namespace skyvela {

class Formatters {
public:
    static Formatters& sharedInstance();

    const platform::DateFormatter& shortTimeFormatter() const { return shortTimeFormatter_; }
    // The locale's short date; "dd/MM/y" and "MM/dd/y" get a two-digit year.
    const platform::DateFormatter& shortDateFormatter() const { return shortDateFormatter_; }
    const platform::DateFormatter& shortDateTimeFormatter() const { return shortDateTimeFormatter_; }
    // Makes `zone` the working zone (main loop only): the process default zone, the cached
    // calendar's zone, then the zone of the three shared formatters.
    void setTimeZone(const platform::TimeZone& zone);

    // New formatters owned by the caller.
    // "yyyy-MM-ddTHH:mm:ssZ" with a literal Z, en_US_POSIX, GMT.
    static platform::DateFormatter RFC3339DateFormatter();
    // "yyyy-MM-ddTHH:mm:ss" and an offset (+01:00, or Z), en_US_POSIX, GMT.
    static platform::DateFormatter RFC3339DateFormatterWithSpecificTimeZone();
    // en_US_POSIX, at least 1 integer digit, up to 20 fraction digits, no grouping.
    static platform::NumberFormatter enUSPosixNumberFormatter();
    // The locale's day and abbreviated month ("dMMM").
    static platform::DateFormatter dateFormatterWithMediumMonthAndNoYear();
    // The same with the time, on the locale's 12- or 24-hour clock ("dMMMhmm" / "dMMMHmm").
    static platform::DateFormatter dateTimeFormatterWithMediumMonthAndNoYear();

private:
    Formatters();
    platform::DateFormatter shortTimeFormatter_;
    platform::DateFormatter shortDateFormatter_;
    platform::DateFormatter shortDateTimeFormatter_;
};

}  // namespace skyvela
