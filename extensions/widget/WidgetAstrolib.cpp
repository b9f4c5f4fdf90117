/*
 * Computes the sun, moon and galactic centre values for one moment and place, selected by flags.
 * calculateData() switches to the place's zone, has updateDates() fix the moment and the day
 * bounds that the other steps read, runs the selected steps and puts the working zone back.
 * Results stay in members, and those of steps not selected keep their earlier values, apart from
 * the twilights, which are cleared at each call. Sentinel values take the place of an MJD when a
 * rise, set or twilight has no time, so they must be tested before a value is used as a time.
 */
#include "extensions/widget/WidgetAstrolib.h"

#include <algorithm>
#include <vector>

#include "core/astro/ApogeePerigee.h"
#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/astro/EkMilkyWay.h"
#include "core/astro/EphemerisTexts.h"
#include "core/astro/EphemerisUtils.h"
#include "core/astro/MilkyWay.h"
#include "core/astro/Twilight.h"
#include "core/geo/Formatters.h"
#include "extensions/widget/WidgetEphemerisUtils.h"

namespace skyvela {
namespace {

using ephemeris::kAlwaysAbove;
using ephemeris::kAlwaysBelow;
using ephemeris::kNoEvent;

// The comparison is exact, so a sentinel must be passed on unchanged; after any arithmetic it
// would pass for an ordinary time.
bool isSentinel(double mjd) { return mjd == kNoEvent || mjd == kAlwaysAbove || mjd == kAlwaysBelow; }

}  // namespace

void WidgetAstrolib::setCurrentLocation(const std::optional<platform::LocationCoordinate2D>& location) {
    currentLocation_ = location;
    // Without a location the position keeps its old values, which calculateData() does not use
    // because it returns early.
    if (!location) return;
    currentPosition_.latitude_ = location->latitude;
    currentPosition_.CalcObserverCoords();
    currentPosition_.longitude_ = location->longitude;
}

void WidgetAstrolib::calculateData(unsigned flags) {
    todayTwilights_.reset();
    yesterdayTwilights_.reset();
    tomorrowTwilights_.reset();
    if (!currentLocation_) return;

    // Both zones are remembered before the formatters take the place's zone, and both are put back
    // at the end. The return above comes before any change, so it has nothing to restore. A new
    // return further down would have to restore them.
    const platform::TimeZone previousZone = CachedCalendar::timeZone();
    const platform::TimeZone previousDefault = platform::TimeZone::defaultTimeZone();
    const platform::TimeZone zone = currentTimeZone_.value_or(platform::TimeZone::systemTimeZone());
    Formatters::sharedInstance().setTimeZone(zone);

    // Must follow the change of zone and precede the steps below: the day's bounds are those of
    // the place, and the steps read mjdNow_, deltaT_ and the bounds.
    updateDates();
    ephemeris::EkSun sun(currentPosition_);
    ephemeris::EkMoon moon(currentPosition_);

    if (flags & kGalacticCenter) {
        calculateGalacticCenterVisibility(sun, false);
        moonlessHours_ = EphemerisUtils::moonlessHoursForNightAtDate(currentDate_, sun, moon);
    }
    // When both flags are given, the call above has already found the window, and no next night is
    // searched.
    if ((flags & kGalacticCenterWindow) && !(flags & kGalacticCenter)) calculateGalacticCenterVisibility(sun, true);
    if (flags & (kSun | kSunIntervals | kMoon)) calculateSunMoonRiseSet(&sun, (flags & kMoon) ? &moon : nullptr);
    // Runs before the light is calculated: both write sunElevation_, and with both selected the
    // value from calculateCurrentLight() is the one that stays.
    if (flags & kMoon) moonPhase_ = calculateMoonPhase(moon, sun);
    if (flags & (kSun | kSunIntervals)) {
        todayTwilights_ = Twilight::calculateTwilightsForMjd(mjdTodayAt0_, deltaT_, sun);
        // The neighbouring days are needed because an interval around now can belong to
        // yesterday's or tomorrow's events. Today's deltaT_ serves all three days.
        yesterdayTwilights_ = Twilight::calculateTwilightsForMjd(mjdYesterdayAt0_, deltaT_, sun);
        tomorrowTwilights_ = Twilight::calculateTwilightsForMjd(mjdTomorrowAt0_, deltaT_, sun);
        const SunEvent today = sunEventFromTwilight(*todayTwilights_);
        const SunEvent yesterday = sunEventFromTwilight(*yesterdayTwilights_);
        const SunEvent tomorrow = sunEventFromTwilight(*tomorrowTwilights_);
        if (flags & kSunIntervals) {
            goldenHourInterval_ = today.currentEventForLightType(SunEvent::kLightGoldenHour, mjdNow_, &yesterday,
                                                                 &tomorrow, mjdTodayAt0_, mjdTomorrowAt0_);
            blueHourInterval_ = today.currentEventForLightType(SunEvent::kLightBlueHour, mjdNow_, &yesterday, &tomorrow,
                                                               mjdTodayAt0_, mjdTomorrowAt0_);
            astronomicalTwilightInterval_ = today.currentEventForLightType(
                SunEvent::kLightAstronomicalTwilight, mjdNow_, &yesterday, &tomorrow, mjdTodayAt0_, mjdTomorrowAt0_);
        }
        // Late in the evening today's crossings may all be past, and then the first of tomorrow's
        // is taken. If neither day has one, the MJD is 0 and the name is empty.
        auto next = calculateNextLightWithTwilights(*todayTwilights_);
        if (!next) next = calculateNextLightWithTwilights(*tomorrowTwilights_);
        nextEventMjd_ = next ? next->first : 0;
        nextEventName_ = next ? std::optional<std::string>(next->second) : std::nullopt;
        calculateCurrentLight(sun);
    }

    // The working zone goes back to what it was; the shared formatters keep the place's zone.
    platform::TimeZone::setDefaultTimeZone(previousDefault);
    CachedCalendar::setTimeZone(previousZone);
}

std::string WidgetAstrolib::zoneNoteFor(const platform::TimeZone& zone, platform::Date at) {
    // This machine's zone as the application takes it (the calendar's, the system's unless set).
    const platform::TimeZone machine = CachedCalendar::timeZone();
    // Offsets at the given moment are compared, not names: two zones with different names that
    // both stand at +1 h give no note, and the same pair may give one in another season.
    if (zone.secondsFromGMTForDate(at) == machine.secondsFromGMTForDate(at)) return {};
    return zone.abbreviationForDate(at);
}

std::string WidgetAstrolib::zoneNote() const {
    if (!currentLocation_ || mjdNow_ == 0) return {};
    return currentTimeZone_ ? zoneNoteFor(*currentTimeZone_, currentDate_) : std::string();
}

void WidgetAstrolib::updateDates() {
    currentDate_ = fixedNow_.value_or(platform::Date::now());
    mjdNow_ = DateEphemeris::modifiedJulianDay(currentDate_);
    const platform::Date todayStart = DateEphemeris::dateWithStartDateTime(currentDate_);
    ekTodayAt0_ = DateEphemeris::ekDateTimeForDate(todayStart);
    mjdTodayAt0_ = ekTodayAt0_.ModifiedJulianDay();
    deltaT_ = ekTodayAt0_.DeltaT();
    mjdTodayAtNoon_ = DateEphemeris::modifiedJulianDay(DateEphemeris::dateWithNoonDateTime(currentDate_));
    // Tomorrow and yesterday come from the calendar and not from adding 1 to the MJD, because a
    // day on which the clocks change lasts 23 or 25 hours.
    tomorrow_ = DateEphemeris::dateByAddingNumberOfDays(currentDate_, 1);
    ekTomorrowAt0_ = DateEphemeris::ekDateTimeForDate(DateEphemeris::dateWithStartDateTime(tomorrow_));
    mjdTomorrowAt0_ = ekTomorrowAt0_.ModifiedJulianDay();
    mjdYesterdayAt0_ = DateEphemeris::modifiedJulianDay(
        DateEphemeris::dateWithStartDateTime(DateEphemeris::dateByAddingNumberOfDays(currentDate_, -1)));
}

void WidgetAstrolib::calculateRiseSetForBody(ephemeris::EkPlanet& body, bool isSun, double* rise, double* set) {
    double r = kAlwaysBelow, s = kAlwaysBelow;
    body.FindEvents(ephemeris::kRiseSet, mjdTodayAt0_, deltaT_, &r, &s);
    bool haveTomorrow = false;
    double r1 = kAlwaysBelow, s1 = kAlwaysBelow;
    // Tomorrow's events are searched at most once, and just when the rise or the set needs them.
    auto tomorrow = [&] {
        if (!haveTomorrow) body.FindEvents(ephemeris::kRiseSet, mjdTomorrowAt0_, deltaT_, &r1, &s1);
        haveTomorrow = true;
    };
    if (r != kAlwaysAbove) {
        const bool replace = r == kAlwaysBelow || r == kNoEvent ||
                             (isSun && r < mjdTodayAtNoon_ && mjdTodayAtNoon_ < mjdNow_) ||
                             (!isSun && r < mjdNow_ - 1.0 / 6.0);
        if (replace) {
            tomorrow();
            // If tomorrow has no time either, today's value stays, so the caller still sees why
            // there is none.
            if (r1 != kAlwaysBelow && r1 != kNoEvent) r = r1;
        }
    }
    if (s != kAlwaysAbove) {
        const bool replace = s == kAlwaysBelow || s == kNoEvent || (!isSun && s < mjdNow_ - 1.0 / 6.0);
        if (replace) {
            tomorrow();
            if (s1 != kAlwaysBelow && s1 != kNoEvent) s = s1;
        }
    }
    *rise = r;
    *set = s;
}

void WidgetAstrolib::calculateSunMoonRiseSet(ephemeris::EkSun* sun, ephemeris::EkMoon* moon) {
    // A null body is skipped and its earlier values remain.
    if (sun) calculateRiseSetForBody(*sun, true, &mjdSunRise_, &mjdSunSet_);
    if (moon) calculateRiseSetForBody(*moon, false, &mjdMoonRise_, &mjdMoonSet_);
}

void WidgetAstrolib::calculateCurrentLight(ephemeris::EkSun& sun) {
    const double elevation = sun.CalculateEclipticEquatorialAndHorizontalPositions(mjdNow_, deltaT_, true);
    sunElevation_ = static_cast<float>(elevation);
    // The flag chooses between the full elevation and the one rounded to float; close to a limit
    // between two lights the two can give different names.
    currentLightType_ = EphemerisUtils::lightTypeForSunElevation(lightFromDoubleElevation_ ? elevation : sunElevation_);
}

// Adds nothing itself; it tells whether a value is a real time that may join the candidates.
bool WidgetAstrolib::addEventWithMjd(double mjd) { return !isSentinel(mjd); }

SunEvent WidgetAstrolib::sunEventFromTwilight(const Twilights& t) {
    SunEvent e;
    e.setCivilTwilight(TwilightEvent(t.mjdCivilTwStart(), t.mjdCivilTwEnd()));
    e.setNauticalTwilight(TwilightEvent(t.mjdNautTwStart(), t.mjdNautTwEnd()));
    e.setAstronomicalTwilight(TwilightEvent(t.mjdAstronomicalTwStart(), t.mjdAstronomicalTwEnd()));
    // The second astronomical twilight has an end but no start, so its start is the sentinel. It
    // is set just when that end differs from kAlwaysBelow.
    if (t.mjdAstronomicalTwEnd2() != kAlwaysBelow)
        e.setAstronomicalTwilight2(TwilightEvent(kAlwaysBelow, t.mjdAstronomicalTwEnd2()));
    e.setGoldenHour(TwilightEvent(t.mjdGoldenHourStart(), t.mjdGoldenHourEnd()));
    e.setBlueHour(TwilightEvent(t.mjdBlueHourStart(), t.mjdBlueHourEnd()));
    return e;
}

std::optional<std::pair<double, std::string>> WidgetAstrolib::calculateNextLightWithTwilights(const Twilights& t) const {
    // Each time is paired with the light that begins there, so the end of the golden hour stands
    // for daytime and the end of astronomical twilight for night.
    const std::pair<double, const char*> crossings[] = {
        {t.mjdAstronomicalTwStart(), "light_astronomical"}, {t.mjdAstronomicalTwEnd(), "light_nighttime"},
        {t.mjdNautTwStart(), "light_nautical"},             {t.mjdNautTwEnd(), "light_astronomical"},
        {t.mjdCivilTwStart(), "twilight_blue_hour"},        {t.mjdCivilTwEnd(), "light_nautical"},
        {t.mjdBlueHourStart(), "twilight_blue_hour"},       {t.mjdBlueHourEnd(), "twilight_golden_hour"},
        {t.mjdGoldenHourStart(), "twilight_golden_hour"},   {t.mjdGoldenHourEnd(), "light_daytime"},
    };
    std::vector<std::pair<double, const char*>> candidates;
    for (const auto& c : crossings)
        if (addEventWithMjd(c.first)) candidates.push_back(c);
    // The table is not in order of time, so it is sorted before the first later crossing is taken.
    // Equal times keep the table's order, and a crossing exactly at now counts as past.
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& c : candidates)
        if (c.first > mjdNow_) return std::make_pair(c.first, texts::ephemeris(c.second));
    return std::nullopt;
}

std::optional<std::string> WidgetAstrolib::calculateMoonPhase(ephemeris::EkMoon& moon, ephemeris::EkSun& sun) {
    const MoonPhaseResult p = EphemerisUtils::moonPhaseDataForMjd(mjdNow_, deltaT_, sun, moon, currentDate_);
    moonPhaseData_ = p;
    bool supermoon = false;
    if (p.phase() == 2 && p.mjdPhase() > 0) {
        // The moon is moved to the moment of the full phase, because the supermoon test needs its
        // distance then and not now. The object stays at that moment afterwards, so a later step
        // that needs the present moon must calculate it again.
        moon.CalculateEclipticEquatorialAndHorizontalPositions(p.mjdPhase(), deltaT_, true);
        supermoon = ApogeePerigee::isFullMoonDateASupermoonDay(DateEphemeris::dateFromModifiedJulianDay(p.mjdPhase()),
                                                               moon.horizontal_.distance_);
    }
    phaseIllumination_ = p.phaseIllumination();
    zenithAngle_ = p.zenithAngle();
    sunElevation_ = p.sunElevation();
    moonElevation_ = p.moonElevation();
    isSupermoon_ = supermoon;
    isMoonWaning_ = p.phase() == 3 || p.phase() == 6 || p.phase() == 7;
    return supermoon ? p.phaseStringWithPhaseName(texts::ephemeris("phase_supermoon")) : p.phaseString();
}

void WidgetAstrolib::calculateGalacticCenterVisibility(ephemeris::EkSun& sun, bool searchNextNight) {
    ephemeris::EkMilkyWay milkyWay(currentPosition_);
    const MilkyWay model(CachedCalendar::cachedCalendar());
    const MilkyWayEvent window = model.calculateGalacticCenterVisibility(milkyWay, sun, currentDate_);
    // Cleared first, so a date found by an earlier call does not stand beside a new window.
    dateNextVisiblity_.reset();
    // Without a window tonight both ends become the sentinel and the two angles keep their earlier
    // values, so the ends must be checked before the angles are read.
    if (window.mjdVisibilityFrom() == kAlwaysBelow) {
        if (searchNextNight) dateNextVisiblity_ = model.nextDateGalacticCenterIsVisible(milkyWay, sun, currentDate_);
        mjdGcVisibilityStart_ = kAlwaysBelow;
        mjdGcVisibilityEnd_ = kAlwaysBelow;
        return;
    }
    ephemeris::Vector3D gc, band;
    double maxAngle = 0, maxAzimuth = 0, angle = 0;
    // Called once for each end of the window; of the outputs just `angle` is kept, and the second
    // call overwrites the rest.
    milkyWay.CalculateMilkyWayPosition(window.mjdVisibilityFrom(), deltaT_, &gc, &band, &maxAngle, &maxAzimuth, &angle);
    gcVisibilityStartAngle_ = angle;
    milkyWay.CalculateMilkyWayPosition(window.mjdVisibilityTo(), deltaT_, &gc, &band, &maxAngle, &maxAzimuth, &angle);
    gcVisibilityEndAngle_ = angle;
    mjdGcVisibilityStart_ = window.mjdVisibilityFrom();
    mjdGcVisibilityEnd_ = window.mjdVisibilityTo();
}

std::string WidgetAstrolib::stringForMjd(double mjd) const {
    std::string text = widget::EphemerisUtils::mjdToString(mjd, false);
    // Times from tomorrow's midnight on get the one-day mark: with midnight at 60001.0, 60001.25
    // is marked and 60000.9 is not. Sentinels are left out first, since their numbers say nothing
    // about a day.
    if (!isSentinel(mjd) && mjd >= mjdTomorrowAt0_) text.append(" ").append(texts::ephemeris("event_one_day_plus"));
    return text;
}

}  // namespace skyvela
