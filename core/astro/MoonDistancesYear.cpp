#include "core/astro/MoonDistancesYear.h"

#include "core/astro/ApogeePerigee.h"
#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/astro/EkPhasesOfTheMoon.h"
#include "core/astro/EkTimeScales.h"

namespace skyvela {

using namespace ephemeris;

MoonDistancesYear::MoonDistancesYear(const Location& location, std::int32_t year)
    : MoonDistancesYear(location, year, CachedCalendar::cachedCalendar()) {}

MoonDistancesYear::MoonDistancesYear(const Location& location, std::int32_t year, const platform::Calendar& calendar)
    : location_(location), year_(year), calendar_(calendar) {}

MoonPhaseDistance MoonDistancesYear::moonDistanceWithMoon(const EkMoon& moon, const EkSun& sun, double mjd) {
    Vector3D moonEcliptic = moon.ecliptic_, moonEquatorial = moon.equatorial_;
    Vector3D sunEcliptic = sun.ecliptic_, sunEquatorial = sun.equatorial_;
    MoonPhase phase;
    moon.CalculatePhase(&moonEcliptic, &moonEquatorial, &sunEcliptic, &sunEquatorial, moon.hour_angle_, &phase);
    return MoonPhaseDistance(mjd, moon.horizontal_.distance_, static_cast<float>(phase.phase_), phase.waxing_,
                             static_cast<float>(phase.zenith_angle_), static_cast<float>(sun.horizontal_.elevation_),
                             static_cast<float>(moon.horizontal_.elevation_));
}

void MoonDistancesYear::recalculateDistances() {
    // Outside the years the lunar series serve there is nothing to list.
    if (!timescales::IsServedYear(year_)) return;
    const std::vector<MoonDistance> events = ApogeePerigee::apogeePerigeesForYear(year_, calendar_);
    const EkPosition observer(location_.latitude, location_.longitude, 0.0, 0.0);
    EkSun sun(observer);
    EkMoon moon(observer);

    for (const MoonDistance& event : events) {
        const EkDateTime dt = DateEphemeris::ekDateTimeForDate(event.date());
        const double deltaT = dt.DeltaT();
        const double mjd = dt.ModifiedJulianDay();
        sun.CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT, true);
        moon.CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT, true);
        (event.type() == MoonDistance::kApogee ? apogees_ : perigees_).push_back(moonDistanceWithMoon(moon, sun, mjd));
    }

    // Full moons of each local month. The list starts at local midnight of the 1st, so that a
    // full moon in the first hours of a local month east of Greenwich is not lost.
    const EkPhasesOfTheMoon phases;
    for (int month = 1; month <= 12; ++month) {
        platform::DateComponents first;
        first.year = year_;
        first.month = month;
        first.day = 1;
        first.hour = 0;
        first.minute = 0;
        first.second = 0;
        const auto firstDate = calendar_.dateFromComponents(first);
        if (!firstDate) continue;
        std::vector<EkMoonPhaseWithDate> list;
        phases.CalculatePhasesForMonth(DateEphemeris::ekDateTimeForDate(*firstDate), list);
        for (const EkMoonPhaseWithDate& p : list) {
            if (p.moon_phase_type_ != MoonPhaseType::FullMoon) continue;
            const platform::Date date = DateEphemeris::dateWithEkDateTime(p.date_time_);
            if (DateEphemeris::yearValue(date, calendar_) != year_ || DateEphemeris::monthValue(date, calendar_) != month) {
                continue;
            }
            const double mjd = p.date_time_.ModifiedJulianDay();
            const double deltaT = p.date_time_.DeltaT();
            moon.CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT, true);
            if (ApogeePerigee::isFullMoonDateASupermoonDay(date, moon.horizontal_.distance_, calendar_)) {
                sun.CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT, true);
                supermoons_.push_back(moonDistanceWithMoon(moon, sun, mjd));
            }
        }
    }
}

}  // namespace skyvela
