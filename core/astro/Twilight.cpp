#include "core/astro/Twilight.h"

#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"

namespace skyvela {

using namespace ephemeris;

Twilights Twilight::calculateTwilightsForMjd(double mjd, double deltaT, EkSun& sun) {
    return calculateTwilightsForMjd(mjd, deltaT, sun, CachedCalendar::cachedCalendar());
}

double Twilight::secondAstronomicalDusk(EkSun& sun, double mjd, double deltaT, int localDay,
                                        const platform::Calendar& calendar) {
    double dawn = kNoEvent, dusk = kNoEvent;
    sun.FindEvents(kAstronomicalTwilight, mjd + 0.5, deltaT, &dawn, &dusk);
    // Only a real crossing counts: the date of a sentinel (a day of November 1858) could share
    // its day of the month with the requested day.
    if (!IsEventInstant(dusk)) return kAlwaysBelow;
    const platform::Date duskDate = DateEphemeris::dateFromModifiedJulianDay(dusk);
    return DateEphemeris::dayValue(duskDate, calendar) == localDay ? dusk : kAlwaysBelow;
}

Twilights Twilight::calculateTwilightsForMjd(double mjd, double deltaT, EkSun& sun, const platform::Calendar& calendar) {
    Twilights t;
    double rise = 0.0, set = 0.0;
    t.setMjdAstronomicalTwEnd2(kAlwaysBelow);

    sun.FindEvents(kCivilTwilight, mjd, deltaT, &rise, &set);
    t.setMjdCivilTwStart(rise);
    t.setMjdCivilTwEnd(set);

    sun.FindEvents(kNauticalTwilight, mjd, deltaT, &rise, &set);
    t.setMjdNautTwStart(rise);
    t.setMjdNautTwEnd(set);

    sun.FindEvents(kAstronomicalTwilight, mjd, deltaT, &rise, &set);
    t.setMjdAstronomicalTwStart(rise);
    t.setMjdAstronomicalTwEnd(set);

    // The dusk found first ended the previous evening's twilight after midnight: the evening's
    // own dusk may still fall on this local day.
    if (set < rise) {
        const int localDay = DateEphemeris::dayValue(DateEphemeris::dateFromModifiedJulianDay(mjd), calendar);
        t.setMjdAstronomicalTwEnd2(secondAstronomicalDusk(sun, mjd, deltaT, localDay, calendar));
    }

    sun.FindEvents(kBlueHour, mjd, deltaT, &rise, &set);
    t.setMjdBlueHourEnd(rise);
    t.setMjdBlueHourStart(set);

    sun.FindEvents(kGoldenHour, mjd, deltaT, &rise, &set);
    t.setMjdGoldenHourEnd(rise);
    t.setMjdGoldenHourStart(set);
    return t;
}

}  // namespace skyvela
