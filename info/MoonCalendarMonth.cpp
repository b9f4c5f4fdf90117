#include "info/MoonCalendarMonth.h"

#include "core/astro/ApogeePerigee.h"
#include "core/astro/DateEphemeris.h"
#include "core/astro/EkMoon.h"
#include "core/astro/EkPhasesOfTheMoon.h"
#include "core/astro/EkSun.h"
#include "core/astro/MoonDistancesYear.h"
#include "core/astro/SearchEvent.h"

namespace skyvela {

std::vector<MoonCalendarDay> moonCalendarDaysForMonth(platform::Date firstDay, const std::optional<platform::Location>& location,
                                                      const platform::Calendar& calendar) {
    const double latitude = location ? location->coordinate.latitude : 0.0;
    const double longitude = location ? location->coordinate.longitude : 0.0;
    const ephemeris::EkPosition observer(latitude, longitude, 0.0, 0.0);
    ephemeris::EkMoon moon(observer);
    ephemeris::EkSun sun(observer);
    const platform::Date start = DateEphemeris::dateWithStartDateTime(firstDay, calendar);
    const ephemeris::EkDateTime startUt = DateEphemeris::ekDateTimeForDate(start);
    const double m0 = startUt.ModifiedJulianDay(), deltaT = startUt.DeltaT();
    const int days = static_cast<int>(DateEphemeris::numberOfDaysInMonth(start));
    std::vector<MoonCalendarDay> records(days);
    for (int i = 0; i < days; ++i) {
        const double m = m0 + i;
        double t = moon.FindTransit(m, deltaT);
        if (!ephemeris::IsEventInstant(t)) t = m;
        sun.CalculateEclipticEquatorialAndHorizontalPositions(t, deltaT, false);
        moon.CalculateEclipticEquatorialAndHorizontalPositions(t, deltaT, false);
        const MoonPhaseDistance look = MoonDistancesYear::moonDistanceWithMoon(moon, sun, t);
        records[i].mjd = t;
        records[i].phaseIllumination = look.phase();
        records[i].isWaxing = latitude >= 0 ? look.waxing() : !look.waxing();
    }

    const int month = DateEphemeris::monthValue(start, calendar);
    const ephemeris::EkPhasesOfTheMoon phases;
    for (int shift : {-1, 0, 1}) {
        const auto from = calendar.dateByAddingUnit(platform::CalendarUnit::Month, shift, start);
        if (!from) continue;
        std::vector<ephemeris::EkMoonPhaseWithDate> list;
        phases.CalculatePhasesForMonth(DateEphemeris::ekDateTimeForDate(*from), list);
        for (const auto& p : list) {
            const platform::Date date = DateEphemeris::dateWithEkDateTime(p.date_time_);
            if (DateEphemeris::monthValue(date, calendar) != month) continue;
            const int n = DateEphemeris::dayValue(date, calendar);
            if (n < 1 || n > days) continue;
            MoonCalendarDay& r = records[n - 1];
            r.phase = static_cast<int>(p.moon_phase_type_);
            r.mjd = p.date_time_.ModifiedJulianDay();
            switch (p.moon_phase_type_) {
            case ephemeris::MoonPhaseType::NewMoon: r.phaseIllumination = 0; break;
            case ephemeris::MoonPhaseType::FullMoon: {
                r.phaseIllumination = 1;
                const ephemeris::EkDateTime own = DateEphemeris::ekDateTimeForDate(date);
                moon.CalculateEclipticEquatorialAndHorizontalPositions(r.mjd, own.DeltaT(), true);
                r.isSupermoon = ApogeePerigee::isFullMoonDateASupermoonDay(date, moon.horizontal_.distance_);
                break;
            }
            default: r.phaseIllumination = 0.5f; break;
            }
        }
    }
    return records;
}

}  // namespace skyvela
