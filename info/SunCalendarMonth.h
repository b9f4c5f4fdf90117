#pragma once
// One month of the sun calendar: for each local day the sunrise and sunset with their azimuths.
// A month is made on the main loop (it takes the working zone, the calendar, the place and the
// north reference as values) and can then be filled on any thread; once filled and handed to a
// page it is only read, and re-sorted, on the main loop.
#include <optional>
#include <string>
#include <vector>

#include "core/geo/AzimuthManager.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/sensors/Location.h"

namespace skyvela {

struct SunCalendarDay {
    int day = 0;                     // 1-based day of the month
    double mjdRise = -2, mjdSet = -2;  // instants or the sentinels -2, -3, -4
    double riseAzimuth = 0, setAzimuth = 0;  // degrees in the user's north reference; 0 for a sentinel
    // Local time of day as a fraction of the day; for a sentinel 2 + its code, so that such rows
    // sort after every real time.
    double timeRise = 0, timeSet = 0;
    // The date a tap on the row opens: the sunrise, or the row's own local day (noon) without one.
    platform::Date date;
};

class SunCalendarMonth {
public:
    enum Column : int { kDay = 0, kRise = 1, kSet = 2 };

    // Main loop: takes the working calendar and zone.
    SunCalendarMonth(int month, int year, std::optional<platform::Location> location, AzimuthManager azimuth);

    int month() const { return month_; }
    int year() const { return year_; }
    platform::Date firstDayOfMonth() const { return firstDayOfMonth_; }
    int numberOfDays() const { return numberOfDays_; }
    const std::optional<platform::Location>& location() const { return location_; }
    const std::vector<SunCalendarDay>& monthDays() const { return monthDays_; }
    bool isComputed() const { return computed_; }

    SunCalendarMonth nextMonth() const;
    SunCalendarMonth previousMonth() const;
    // "LLLL yyyy" and "MM/yy" (main loop).
    std::string stringValue() const;
    std::string stringShortValue() const;

    // Any thread; uses only the month's own values.
    void recalculateMonthDays();
    // By day, rise or set time; time sorts fall back on the day, ascending.
    void sortByColumn(int column, bool ascending);

private:
    int month_, year_;
    std::optional<platform::Location> location_;
    AzimuthManager azimuth_;
    platform::Calendar calendar_;
    platform::Date firstDayOfMonth_;
    int numberOfDays_ = 0;
    double mjdStart_ = 0, deltaT_ = 0;
    std::vector<SunCalendarDay> monthDays_;
    bool computed_ = false;
};

}  // namespace skyvela
