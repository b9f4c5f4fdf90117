#include "info/SunCalendarMonth.h"

#include <algorithm>
#include <cmath>

#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/astro/EkSun.h"
#include "core/astro/SearchEvent.h"
#include "platform/foundation/DateFormatter.h"

namespace skyvela {
namespace {

constexpr double kMjdUnixEpoch = 40587.0;

platform::Date dateForMjd(double mjd) {
    return platform::Date::fromTimeIntervalSince1970(std::round((mjd - kMjdUnixEpoch) * 86400.0));
}

const platform::DateFormatter& formatter(const char* pattern) {
    // One of each for the process (main loop only).
    static platform::DateFormatter longFormat = [] {
        platform::DateFormatter f;
        f.setDateFormat("LLLL yyyy");
        return f;
    }();
    static platform::DateFormatter shortFormat = [] {
        platform::DateFormatter f;
        f.setDateFormat("MM/yy");
        return f;
    }();
    platform::DateFormatter& f = pattern[0] == 'L' ? longFormat : shortFormat;
    f.setTimeZone(CachedCalendar::timeZone());
    return f;
}

}  // namespace

SunCalendarMonth::SunCalendarMonth(int month, int year, std::optional<platform::Location> location, AzimuthManager azimuth)
    : month_(month), year_(year), location_(std::move(location)), azimuth_(std::move(azimuth)),
      calendar_(CachedCalendar::cachedCalendar()) {
    platform::DateComponents c;
    c.year = year;
    c.month = month;
    c.day = 1;
    c.hour = 0;
    c.minute = 0;
    c.second = 0;
    firstDayOfMonth_ = calendar_.dateFromComponents(c).value_or(platform::Date());
    numberOfDays_ = static_cast<int>(DateEphemeris::numberOfDaysInMonth(firstDayOfMonth_));
    const ephemeris::EkDateTime start = DateEphemeris::ekDateTimeForDate(firstDayOfMonth_);
    mjdStart_ = start.ModifiedJulianDay();
    deltaT_ = start.DeltaT();
}

SunCalendarMonth SunCalendarMonth::nextMonth() const {
    return month_ == 12 ? SunCalendarMonth(1, year_ + 1, location_, azimuth_) : SunCalendarMonth(month_ + 1, year_, location_, azimuth_);
}

SunCalendarMonth SunCalendarMonth::previousMonth() const {
    return month_ == 1 ? SunCalendarMonth(12, year_ - 1, location_, azimuth_) : SunCalendarMonth(month_ - 1, year_, location_, azimuth_);
}

std::string SunCalendarMonth::stringValue() const { return formatter("L").stringFromDate(firstDayOfMonth_); }
std::string SunCalendarMonth::stringShortValue() const { return formatter("M").stringFromDate(firstDayOfMonth_); }

void SunCalendarMonth::recalculateMonthDays() {
    if (!location_) return;
    ephemeris::EkSun sun(ephemeris::EkPosition(location_->coordinate.latitude, location_->coordinate.longitude, 0.0, 0.0));
    auto timeOfDay = [this](double mjd) {
        if (!ephemeris::IsEventInstant(mjd)) return 2.0 - mjd;  // -2, -3, -4 → 4, 5, 6: after every real time
        const auto c = calendar_.components(platform::CalendarUnit::Hour | platform::CalendarUnit::Minute |
                                                platform::CalendarUnit::Second,
                                            dateForMjd(mjd));
        return (c.hour.value_or(0) + c.minute.value_or(0) / 60.0 + c.second.value_or(0) / 3600.0) / 24.0;
    };
    auto azimuthAt = [&](double mjd) {
        if (!ephemeris::IsEventInstant(mjd)) return 0.0;
        sun.CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT_, true);
        return azimuth_.azimuthForAzimuthWithTrueNorth(sun.horizontal_.azimuth_);
    };
    std::vector<SunCalendarDay> days;
    days.reserve(numberOfDays_);
    for (int i = 1; i <= numberOfDays_; ++i) {
        SunCalendarDay d;
        d.day = i;
        sun.FindEvents(ephemeris::kRiseSet, mjdStart_ + (i - 1), deltaT_, &d.mjdRise, &d.mjdSet);
        d.riseAzimuth = azimuthAt(d.mjdRise);
        d.setAzimuth = azimuthAt(d.mjdSet);
        d.timeRise = timeOfDay(d.mjdRise);
        d.timeSet = timeOfDay(d.mjdSet);
        if (ephemeris::IsEventInstant(d.mjdRise)) {
            d.date = dateForMjd(d.mjdRise);
        } else {
            platform::DateComponents noon;
            noon.year = year_;
            noon.month = month_;
            noon.day = i;
            noon.hour = 12;
            d.date = calendar_.dateFromComponents(noon).value_or(firstDayOfMonth_);
        }
        days.push_back(d);
    }
    monthDays_ = std::move(days);
    computed_ = true;
}

void SunCalendarMonth::sortByColumn(int column, bool ascending) {
    std::stable_sort(monthDays_.begin(), monthDays_.end(), [column, ascending](const SunCalendarDay& a, const SunCalendarDay& b) {
        if (column == kDay) return ascending ? a.day < b.day : a.day > b.day;
        const double ta = column == kRise ? a.timeRise : a.timeSet, tb = column == kRise ? b.timeRise : b.timeSet;
        const bool sa = ta >= 2, sb = tb >= 2;  // rows without the event stay at the end either way
        if (sa != sb) return sb;
        if (ta != tb && !sa) return ascending ? ta < tb : ta > tb;
        return a.day < b.day;
    });
}

}  // namespace skyvela
