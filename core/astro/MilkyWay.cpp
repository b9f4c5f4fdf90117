#include "core/astro/MilkyWay.h"

#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/astro/Twilight.h"

namespace skyvela {

using namespace ephemeris;

MilkyWay::MilkyWay() : calendar_(CachedCalendar::cachedCalendar()) {}

MilkyWayEvent MilkyWay::calculateGalacticCenterVisibility(EkMilkyWay& milkyWay, EkSun& sun,
                                                          platform::Date date) const {
    MilkyWayEvent event;
    event.setMjdVisibilityFrom(kAlwaysBelow);
    event.setMjdVisibilityTo(kAlwaysBelow);

    const double x = DateEphemeris::modifiedJulianDay(date);
    const platform::Date day0 = DateEphemeris::dateWithStartDateTime(date, calendar_);
    const EkDateTime dt0 = DateEphemeris::ekDateTimeForDate(day0);
    const double t0 = dt0.ModifiedJulianDay();
    const double deltaT = dt0.DeltaT();
    const Twilights today = Twilight::calculateTwilightsForMjd(t0, deltaT, sun, calendar_);
    const double nauticalDawn = today.mjdNautTwStart();
    const double dawn = today.mjdAstronomicalTwStart();
    const double dusk = today.mjdAstronomicalTwEnd();
    const double secondDusk = today.mjdAstronomicalTwEnd2();

    // Polar night, or a night that never gets astronomically dark.
    if (dusk == kAlwaysBelow || dawn == kAlwaysAbove) return event;

    const auto twilightsOfDay = [&](int offset) {
        const platform::Date day = DateEphemeris::dateByAddingNumberOfDays(day0, offset, calendar_);
        return Twilight::calculateTwilightsForMjd(DateEphemeris::modifiedJulianDay(day), deltaT, sun, calendar_);
    };

    double nightStart = kAlwaysBelow;
    double nightEnd = kAlwaysBelow;
    if (!IsEventInstant(nauticalDawn) || x >= nauticalDawn) {
        // The morning's nautical twilight has begun: the coming night.
        nightStart = (dusk < secondDusk && secondDusk != kAlwaysBelow) ? secondDusk : dusk;
        const Twilights tomorrow = twilightsOfDay(1);
        nightEnd = tomorrow.mjdAstronomicalTwStart();
        if (tomorrow.mjdAstronomicalTwStart() != kNoEvent && tomorrow.mjdAstronomicalTwEnd() != kNoEvent &&
            tomorrow.mjdAstronomicalTwEnd() < tomorrow.mjdAstronomicalTwStart()) {
            nightStart = tomorrow.mjdAstronomicalTwEnd();  // the dusk falls after midnight
        }
    } else if (dusk == kNoEvent || dawn == kNoEvent || !(dusk < dawn)) {
        // The night that is ending began the previous evening.
        const Twilights yesterday = twilightsOfDay(-1);
        nightStart = yesterday.mjdAstronomicalTwEnd2() != kAlwaysBelow ? yesterday.mjdAstronomicalTwEnd2()
                                                                       : yesterday.mjdAstronomicalTwEnd();
        nightEnd = dawn;
    } else {
        // The dusk fell after midnight, before this morning's dawn.
        nightStart = dusk;
        nightEnd = dawn;
    }
    // A night without a start instant has no window to search.
    if (!IsEventInstant(nightStart)) return event;

    double rise = 0.0, set = 0.0, from = kAlwaysBelow, to = kAlwaysBelow;
    milkyWay.FindRiseSet(nightStart, deltaT, nightEnd, nightStart, &rise, &set, &from, &to);
    event.setMjdVisibilityFrom(from);
    event.setMjdVisibilityTo(to);
    return event;
}

std::optional<platform::Date> MilkyWay::nextDateGalacticCenterIsVisible(EkMilkyWay& milkyWay, EkSun& sun,
                                                                        platform::Date date) const {
    if (sun.observer().latitude_ > 58.0) return std::nullopt;
    platform::Date day = date;
    for (int k = 1; k <= 180; ++k) {
        day = DateEphemeris::dateByAddingNumberOfDays(day, 1, calendar_);
        if (calculateGalacticCenterVisibility(milkyWay, sun, day).mjdVisibilityFrom() != kAlwaysBelow) return day;
    }
    return std::nullopt;
}

}  // namespace skyvela
