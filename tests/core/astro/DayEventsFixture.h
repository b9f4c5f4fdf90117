#pragma once
// Fills a day's sun and moon records from the searches, as the planner does for each of its
// three days, and helpers for local dates in a named zone. Shared by the event tests and the
// events benchmark.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/astro/EkMoon.h"
#include "core/astro/EkSun.h"
#include "core/astro/MoonEvent.h"
#include "core/astro/SunEvent.h"
#include "core/astro/Twilight.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

namespace skyvela::testing {

// Sets the working zone for the life of the object and restores the previous one.
class WorkingZone {
public:
    explicit WorkingZone(const std::string& name) : previous_(CachedCalendar::timeZone()) {
        CachedCalendar::setTimeZone(*platform::TimeZone::timeZoneWithName(name));
    }
    ~WorkingZone() { CachedCalendar::setTimeZone(previous_); }
    WorkingZone(const WorkingZone&) = delete;
    WorkingZone& operator=(const WorkingZone&) = delete;

private:
    platform::TimeZone previous_;
};

// Sets the process's locale for the life of the object.
class ScopedLocale {
public:
    explicit ScopedLocale(const std::string& identifier) { platform::Locale::setCurrentLocale(platform::Locale(identifier)); }
    ~ScopedLocale() { platform::Locale::resetCurrentLocale(); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
};

// A body whose searches answer from a script: (kind, start MJD) -> (rise, set).
template <class Body>
class ScriptedBody : public Body {
public:
    ScriptedBody() : Body(ephemeris::EkPosition(50.0, 0.0, 0.0, 0.0)) {}
    void answer(ephemeris::SearchEvent kind, double mjd0, double rise, double set) { script_[{kind, mjd0}] = {rise, set}; }
    void FindEvents(ephemeris::SearchEvent kind, double mjd0, double, double* rise, double* set) override {
        const auto it = script_.find({kind, mjd0});
        *rise = it == script_.end() ? ephemeris::kAlwaysBelow : it->second.first;
        *set = it == script_.end() ? ephemeris::kAlwaysBelow : it->second.second;
    }

private:
    std::map<std::pair<int, double>, std::pair<double, double>> script_;
};

// A local wall-clock time of the working zone.
inline platform::Date localDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    platform::DateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    c.second = second;
    return *CachedCalendar::cachedCalendar().dateFromComponents(c);
}

inline double localMjd(int year, int month, int day, int hour = 0, int minute = 0) {
    return DateEphemeris::modifiedJulianDay(localDate(year, month, day, hour, minute));
}

inline double deltaTAt(double mjd) {
    ephemeris::EkDateTime dt;
    dt.FromModifiedJulianDay(mjd);
    return dt.DeltaT();
}

inline SunEvent sunDay(ephemeris::EkSun& sun, double mjd0) {
    const double deltaT = deltaTAt(mjd0);
    SunEvent e;
    double rise = 0.0, set = 0.0;
    sun.FindEvents(ephemeris::kRiseSet, mjd0, deltaT, &rise, &set);
    e.setMjdRise(rise);
    e.setMjdSet(set);
    e.setMjdTransit(sun.FindTransit(mjd0, deltaT));
    if (ephemeris::IsEventInstant(rise)) {
        sun.CalculateEclipticEquatorialAndHorizontalPositions(rise, deltaT, true);
        e.setRiseAzimuth(sun.horizontal_.azimuth_);
    }
    if (ephemeris::IsEventInstant(set)) {
        sun.CalculateEclipticEquatorialAndHorizontalPositions(set, deltaT, true);
        e.setSetAzimuth(sun.horizontal_.azimuth_);
    }
    const Twilights t = Twilight::calculateTwilightsForMjd(mjd0, deltaT, sun);
    e.setCivilTwilight(TwilightEvent(t.mjdCivilTwStart(), t.mjdCivilTwEnd()));
    e.setNauticalTwilight(TwilightEvent(t.mjdNautTwStart(), t.mjdNautTwEnd()));
    e.setAstronomicalTwilight(TwilightEvent(t.mjdAstronomicalTwStart(), t.mjdAstronomicalTwEnd()));
    if (ephemeris::IsEventInstant(t.mjdAstronomicalTwEnd2()) && t.mjdAstronomicalTwEnd2() != t.mjdAstronomicalTwEnd()) {
        e.setAstronomicalTwilight2(TwilightEvent(ephemeris::kNoEvent, t.mjdAstronomicalTwEnd2()));
    }
    e.setBlueHour(TwilightEvent(t.mjdBlueHourStart(), t.mjdBlueHourEnd()));
    e.setGoldenHour(TwilightEvent(t.mjdGoldenHourStart(), t.mjdGoldenHourEnd()));
    return e;
}

inline MoonEvent moonDay(ephemeris::EkMoon& moon, double mjd0) {
    const double deltaT = deltaTAt(mjd0);
    MoonEvent e;
    double rise = 0.0, set = 0.0;
    moon.FindEvents(ephemeris::kRiseSet, mjd0, deltaT, &rise, &set);
    e.setMjdRise(rise);
    e.setMjdSet(set);
    e.setMjdTransit(moon.FindTransit(mjd0, deltaT));
    return e;
}

// Yesterday, today and tomorrow around the local day of `day` in the working zone.
struct ThreeDays {
    std::vector<SunEvent> sun;
    std::vector<MoonEvent> moon;
};

inline ThreeDays threeDays(const ephemeris::EkPosition& observer, platform::Date day) {
    ephemeris::EkSun sun(observer);
    ephemeris::EkMoon moon(observer);
    ThreeDays days;
    const platform::Date today = DateEphemeris::dateWithStartDateTime(day);
    for (int offset = -1; offset <= 1; ++offset) {
        const double mjd0 = DateEphemeris::modifiedJulianDay(DateEphemeris::dateByAddingNumberOfDays(today, offset));
        days.sun.push_back(sunDay(sun, mjd0));
        days.moon.push_back(moonDay(moon, mjd0));
    }
    return days;
}

}  // namespace skyvela::testing
