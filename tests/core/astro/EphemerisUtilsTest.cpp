// Time and interval texts, light bands, moon phase data and moonless hours.
#include <gtest/gtest.h>

#include <cmath>

#include "DayEventsFixture.h"
#include "core/astro/EkPhasesOfTheMoon.h"
#include "core/astro/EphemerisUtils.h"

using namespace skyvela;
using namespace skyvela::testing;
using namespace ephemeris;

namespace {

const EkPosition kLosAngeles(34.05, -118.25, 100.0, 0.0);
const EkPosition kMadrid(40.4168, -3.7038, 650.0, 0.0);

// MJD of a GMT date-time.
double utc(int year, int month, int day, int hour, double minutes) {
    return EkDateTime(year, month, day, hour, minutes).ModifiedJulianDay();
}

}  // namespace

TEST(EphemerisUtils, LightBandsAndColours) {
    struct Case {
        double elevation;
        const char* key;
        EphemerisColor colour;
    };
    const EphemerisColor night = EphemerisColor::rgb255(252, 217, 29, 0.2f);
    const Case cases[] = {
        {6.0001, "light_daytime", EphemerisColor::rgb255(252, 217, 29)},
        {6.0, "twilight_golden_hour", EphemerisColor::rgb255(250, 79, 16)},
        {-3.9999, "twilight_golden_hour", EphemerisColor::rgb255(250, 79, 16)},
        {-4.0, "twilight_blue_hour", EphemerisColor::rgb255(27, 134, 251)},
        {-6.0, "light_nautical", EphemerisColor::rgb255(28, 73, 220)},
        {-12.0, "light_astronomical", EphemerisColor::rgb255(0, 28, 158)},
        {-18.0, "light_nighttime", night},
        {std::nan(""), "light_nighttime", night},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(EphemerisUtils::lightTypeKeyForSunElevation(c.elevation), c.key) << c.elevation;
        EXPECT_EQ(EphemerisUtils::colorForSunElevation(c.elevation), c.colour) << c.elevation;
    }
    EXPECT_EQ(EphemerisUtils::lightTypeForSunElevation(-5.0), "Blue hour");
}

TEST(EphemerisUtils, SentinelsAndTimeTexts) {
    WorkingZone zone("America/New_York");
    ScopedLocale locale("en_US");
    for (double s : {-2.0, -3.0, -4.0}) EXPECT_FALSE(EphemerisUtils::drawEventAtMjd(s));
    EXPECT_TRUE(EphemerisUtils::drawEventAtMjd(0.0));
    EXPECT_TRUE(EphemerisUtils::drawEventAtMjd(-1.0));

    const double sixAm = localMjd(2024, 1, 10, 6, 0);
    const double sevenThirty = localMjd(2024, 1, 10, 7, 30);
    EXPECT_EQ(EphemerisUtils::mjdToString(sixAm), "6:00\u202fAM");
    EXPECT_EQ(EphemerisUtils::mjdToString(sixAm + 25.0 / 86400.0, true), "6:00:25\u202fAM");
    EXPECT_EQ(EphemerisUtils::mjdToString(sixAm + 35.0 / 86400.0), "6:01\u202fAM");  // nearest minute
    EXPECT_EQ(EphemerisUtils::stringForMjd(sixAm, 118.4), "6:00\u202fAM (118°)");

    // Interval texts: the marker is written once when both ends share it.
    EXPECT_EQ(EphemerisUtils::stringForIntervalMjdStart(sixAm, sevenThirty), "6:00 - 7:30\u202fAM");
    EXPECT_EQ(EphemerisUtils::stringForIntervalMjdStart(localMjd(2024, 1, 10, 23, 30), localMjd(2024, 1, 11, 1, 15)),
              "11:30\u202fPM - 1:15\u202fAM");
    EXPECT_EQ(EphemerisUtils::stringForIntervalMjdStart(0.0, sevenThirty), "(-1) - 7:30\u202fAM");
    EXPECT_EQ(EphemerisUtils::stringForIntervalMjdStart(sixAm, kNoEvent), "6:00\u202fAM - (+1)");
    struct Join {
        const char* start;
        const char* end;
        const char* expected;
    };
    const Join joins[] = {
        {"6:00 AM", "7:30 AM", "6:00 - 7:30 AM"},
        {"11:30 PM", "1:15 AM", "11:30 PM - 1:15 AM"},
        {" 18:00 ", "19:00", "18:00 - 19:00"},
    };
    for (const Join& j : joins) EXPECT_EQ(EphemerisUtils::concatCleaningAmPmStrings(j.start, j.end), j.expected);

    // Day marks around today's window.
    const double today0 = localMjd(2024, 1, 10), tomorrow0 = localMjd(2024, 1, 11);
    EXPECT_EQ(EphemerisUtils::stringForMjd(tomorrow0, today0, tomorrow0), "12:00\u202fAM (+1)");
    EXPECT_EQ(EphemerisUtils::stringForMjd(today0 - 0.1, today0, tomorrow0), "9:36\u202fPM (-1)");
    EXPECT_EQ(EphemerisUtils::stringForIntervalMjdStart(kNoEvent, sixAm, today0, tomorrow0), "(-1) - 6:00\u202fAM");
    EXPECT_TRUE(EphemerisUtils::hasRepeatedPlusMinsOneDayStart("1 (+1)", "2 (+1)"));
    EXPECT_FALSE(EphemerisUtils::hasRepeatedPlusMinsOneDayStart("1 (-1)", "2 (+1)"));
}

TEST(EphemerisUtils, HoursBetweenInstants) {
    WorkingZone zone("Europe/Madrid");
    const double start = localMjd(2024, 6, 10, 20, 0);
    struct Case {
        double start, end;
        float hours;
    };
    const Case cases[] = {
        {kAlwaysAbove, 12.0, 24.0f},
        {kAlwaysBelow, start, 0.0f},
        {kNoEvent, start, 0.0f},
        {start, start + 0.25, 6.0f},
        {start, kNoEvent, 4.0f - 1.0f / 3600.0f},  // to 23:59:59 of the start's day
        {start, kAlwaysAbove, 4.0f - 1.0f / 3600.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(EphemerisUtils::hoursBetweenStartMjd(c.start, c.end), c.hours, 1e-3) << c.start << " " << c.end;
    }
}

TEST(EphemerisUtils, MoonTextsAndSize) {
    ScopedLocale locale("en_US");
    EXPECT_EQ(EphemerisUtils::moonPhaseToString(2), "Full moon");
    EXPECT_EQ(EphemerisUtils::moonPhaseToString(9), "");
    EXPECT_EQ(EphemerisUtils::moonPhaseToString(-1), "");
    EXPECT_NEAR(EphemerisUtils::moonPercentageFromMeanAngularDiameterAtDistance(384400.0), -0.000, 0.002);
    EXPECT_NEAR(EphemerisUtils::moonPercentageFromMeanAngularDiameterAtDistance(356500.0), 0.0782, 0.002);

    MoonPhaseResult r;
    r.setPhase(4);
    r.setPhaseIllumination(0.1234f);
    EXPECT_EQ(r.phaseString(), "Waxing crescent (12.3%)");
    EXPECT_EQ(r.phaseStringWithPhaseName("Crescent"), "Crescent (12.3%)");
    EXPECT_EQ(r.phaseStringWithPercentageInNewLine(true), "Waxing crescent \n(12.3%)");
    r.setPhase(-1);  // not a phase: no name, the lit percentage
    EXPECT_EQ(r.phaseString(), " (12.3%)");
    WorkingZone zone("GMT");
    r.setPhase(2);
    r.setPhaseIllumination(1.0f);
    r.setMjdPhase(utc(2024, 1, 25, 17, 54.0));
    EXPECT_EQ(r.phaseString(), "Full moon (100%, 5:54\u202fPM)");
}

// The full moon of 31 October 2020 (14:49 UT) is the principal phase of that local day in Los
// Angeles, including its evening, when Greenwich is already in November.
TEST(EphemerisUtils, PhaseOfTheLastLocalDayOfAMonthWestOfGreenwich) {
    WorkingZone zone("America/Los_Angeles");
    EkSun sun(kLosAngeles);
    EkMoon moon(kLosAngeles);
    const double fullMoon = utc(2020, 10, 31, 14, 49.0);
    for (int hour : {1, 12, 20, 23}) {
        const platform::Date now = localDate(2020, 10, 31, hour, 30);
        const double mjd = DateEphemeris::modifiedJulianDay(now);
        const MoonPhaseResult r = EphemerisUtils::moonPhaseDataForMjd(mjd, deltaTAt(mjd), sun, moon, now);
        EXPECT_EQ(r.phase(), 2) << hour;
        EXPECT_NEAR(r.mjdPhase(), fullMoon, 3.0 / 1440.0) << hour;
    }
    const platform::Date nextDay = localDate(2020, 11, 1, 12, 0);
    const double mjd = DateEphemeris::modifiedJulianDay(nextDay);
    const MoonPhaseResult after = EphemerisUtils::moonPhaseDataForMjd(mjd, deltaTAt(mjd), sun, moon, nextDay);
    EXPECT_EQ(after.phase(), 6);  // waning gibbous
    EXPECT_EQ(after.mjdPhase(), kNoEvent);
}

TEST(EphemerisUtils, PrincipalPhaseSnapping) {
    WorkingZone zone("Europe/Madrid");
    EkSun sun(kMadrid);
    EkMoon moon(kMadrid);
    // The full moon of 25 January 2024 as the series gives it, as a date rounded to the minute.
    std::vector<EkMoonPhaseWithDate> phases;
    EkPhasesOfTheMoon().CalculatePhasesForMonth(EkDateTime(2024, 1, 1, 0, 0.0), phases);
    double fullMoon = 0.0;
    for (const auto& p : phases) {
        if (p.moon_phase_type_ == MoonPhaseType::FullMoon && p.date_time_.month_ == 1) fullMoon = p.date_time_.ModifiedJulianDay();
    }
    const platform::Date phaseDate(EphemerisUtils::mjdToTimeInterval(fullMoon));
    struct Case {
        double seconds;
        bool snapped;
    };
    const Case cases[] = {{60.0, true}, {-60.0, true}, {600.0, false}, {-3 * 3600.0, false}};
    for (const Case& c : cases) {
        const platform::Date now = phaseDate.dateByAddingTimeInterval(c.seconds);
        const double mjd = DateEphemeris::modifiedJulianDay(now);
        const MoonPhaseResult r = EphemerisUtils::moonPhaseDataForMjd(mjd, deltaTAt(mjd), sun, moon, now);
        EXPECT_EQ(r.phase(), 2) << c.seconds;  // the whole local day is the full moon's
        if (c.snapped) {
            EXPECT_EQ(r.phaseIllumination(), 1.0f) << c.seconds;
        } else {
            EXPECT_LT(r.phaseIllumination(), 1.0f) << c.seconds;
            EXPECT_GT(r.phaseIllumination(), 0.98f) << c.seconds;
        }
    }
    // Without high precision no principal phase is looked for.
    const double mjd = fullMoon + 0.01;
    const MoonPhaseResult plain = EphemerisUtils::moonPhaseDataForMjd(mjd, deltaTAt(mjd), sun, moon, phaseDate, false);
    EXPECT_EQ(plain.mjdPhase(), 0.0);
    EXPECT_GE(plain.phase(), 4);
    EXPECT_NEAR(plain.moonElevation(), moon.horizontal_.elevation_, 1e-4);
    EXPECT_NEAR(plain.sunElevation(), sun.horizontal_.elevation_, 1e-4);
}

TEST(EphemerisUtils, MoonAge) {
    // New moons of 11 January 2024 (11:57 UT) and 12 December 2023 (23:32 UT).
    for (const char* zoneName : {"GMT", "America/Los_Angeles", "Asia/Tokyo"}) {
        WorkingZone zone(zoneName);
        EXPECT_NEAR(EphemerisUtils::moonAgeAt(DateEphemeris::dateFromModifiedJulianDay(utc(2024, 1, 12, 11, 57.0))), 1.0,
                    0.01)
            << zoneName;
        EXPECT_NEAR(EphemerisUtils::moonAgeAt(DateEphemeris::dateFromModifiedJulianDay(utc(2024, 1, 1, 0, 30.0))),
                    utc(2024, 1, 1, 0, 30.0) - utc(2023, 12, 12, 23, 32.0), 0.01)
            << zoneName;
    }
    EXPECT_EQ(getNewMoonMjd({}, 60000.0), std::numeric_limits<double>::max());
}

TEST(EphemerisUtils, MoonSpansAndNightOverlap) {
    const double rise = 10.2, set = 10.6;
    struct SpanCase {
        double rise, set;
        std::vector<std::pair<double, double>> spans;
    };
    const SpanCase spanCases[] = {
        {rise, set, {{rise, set}}},
        {set, rise, {{kNoEvent, rise}, {set, kNoEvent}}},
        {rise, kNoEvent, {{rise, kNoEvent}}},
        {kNoEvent, set, {{kNoEvent, set}}},
        {kAlwaysAbove, kAlwaysAbove, {}},
    };
    for (const SpanCase& c : spanCases) {
        std::vector<MoonRiseSet> spans;
        EphemerisUtils::addMoonRiseSets(spans, c.rise, c.set);
        ASSERT_EQ(spans.size(), c.spans.size());
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(spans[i].mjdRise(), c.spans[i].first);
            EXPECT_EQ(spans[i].mjdSet(), c.spans[i].second);
        }
    }

    const double start = 10.0, end = 10.5;  // a 12-hour night
    struct OverlapCase {
        double rise, set, hours;
    };
    const OverlapCase overlaps[] = {
        {kNoEvent, 9.9, 0.0},   {kNoEvent, 10.25, 6.0}, {kNoEvent, 10.6, 12.0}, {10.6, kNoEvent, 0.0},
        {10.25, kNoEvent, 6.0}, {9.9, kNoEvent, 12.0},  {10.1, 10.2, 2.4},      {9.8, 10.6, 12.0},
        {9.8, 10.25, 6.0},      {10.25, 10.6, 6.0},     {9.0, 9.5, 0.0},        {kNoEvent, kNoEvent, 0.0},
    };
    for (const OverlapCase& c : overlaps) {
        EXPECT_NEAR(EphemerisUtils::nightHoursAffectedWithMoon(MoonRiseSet(c.rise, c.set), start, end), c.hours, 1e-9)
            << c.rise << " " << c.set;
    }
}

TEST(EphemerisUtils, MoonlessHours) {
    WorkingZone zone("Europe/Madrid");
    EkSun sun(kMadrid);
    EkMoon moon(kMadrid);
    // New moon (11 January 2024): the moon is up only by day, the whole night is moonless.
    const platform::Date newMoonDay = localDate(2024, 1, 11, 12);
    double dawn = 0, dusk = 0, dusk2 = 0;
    const double day0 = localMjd(2024, 1, 11), day1 = localMjd(2024, 1, 12);
    EphemerisUtils::calculateAstronomicalTwilight(sun, day0, deltaTAt(day0), 11, &dawn, &dusk, &dusk2);
    const double nightStart = dusk;
    EphemerisUtils::calculateAstronomicalTwilight(sun, day1, deltaTAt(day1), 12, &dawn, &dusk, &dusk2);
    EXPECT_NEAR(EphemerisUtils::moonlessHoursForNightAtDate(newMoonDay, sun, moon), (dawn - nightStart) * 24.0, 0.01);
    // Full moon (25 January 2024): the moon is up all night.
    EXPECT_NEAR(EphemerisUtils::moonlessHoursForNightAtDate(localDate(2024, 1, 25, 12), sun, moon), 0.0, 0.01);
}

// Through a year at high latitude, and around the nights without astronomical dusk where a
// night is never longer than a few hours, the hours stay within the night.
TEST(EphemerisUtils, MoonlessHoursStayWithinADay) {
    struct Place {
        const char* zone;
        EkPosition position;
        int firstMonth, lastMonth, stepDays;
        float longestNight;
    };
    const Place places[] = {
        {"Europe/Oslo", EkPosition(69.65, 18.96, 0.0, 0.0), 1, 12, 5, 24.0f},
        {"Europe/Paris", EkPosition(48.85, 2.35, 0.0, 0.0), 5, 7, 1, 6.0f},
    };
    for (const Place& p : places) {
        WorkingZone zone(p.zone);
        EkSun sun(p.position);
        EkMoon moon(p.position);
        for (platform::Date d = localDate(2024, p.firstMonth, 1, 12); DateEphemeris::monthValue(d) <= p.lastMonth &&
                                                                       DateEphemeris::yearValue(d) == 2024;
             d = DateEphemeris::dateByAddingNumberOfDays(d, p.stepDays)) {
            const float hours = EphemerisUtils::moonlessHoursForNightAtDate(d, sun, moon);
            EXPECT_GE(hours, 0.0f) << p.zone << " " << DateEphemeris::monthValue(d) << "-" << DateEphemeris::dayValue(d);
            EXPECT_LE(hours, p.longestNight) << p.zone << " " << DateEphemeris::monthValue(d) << "-" << DateEphemeris::dayValue(d);
        }
    }
}

// The night's steps with scripted crossings (GMT days from MJD 60500): which night is taken and
// how the moon's spans are subtracted.
TEST(EphemerisUtils, MoonlessHoursSteps) {
    WorkingZone zone("GMT");
    const double t0 = 60500.0, t1 = 60501.0;
    const platform::Date date = DateEphemeris::dateFromModifiedJulianDay(t0 + 0.5);
    struct Case {
        const char* what;
        double dusk0, secondDusk0, dusk1, dawn1;
        double moonRise0, moonSet0, moonRise1, moonSet1;
        float hours;
    };
    const Case cases[] = {
        // The evening's dusk at 21:36, dawn at 04:48: a 7.2-hour night.
        {"moon below", t0 + 0.9, kAlwaysBelow, t1 + 0.9, t1 + 0.2, kAlwaysBelow, kAlwaysBelow, 0, 0, 7.2f},
        {"moon up all night", t0 + 0.9, kAlwaysBelow, t1 + 0.9, t1 + 0.2, kAlwaysAbove, kAlwaysAbove, 0, 0, 0.0f},
        // Rises at 19:12 (before the night) and sets at 00:00 inside it: 2.4 hours taken off.
        {"moon sets inside", t0 + 0.9, kAlwaysBelow, t1 + 0.9, t1 + 0.2, t0 + 0.8, kNoEvent, t1 + 0.85, t1 + 0.0, 4.8f},
        // Rises inside the night (02:24) and is still up at dawn.
        {"moon rises inside", t0 + 0.9, kAlwaysBelow, t1 + 0.9, t1 + 0.2, t0 + 0.3, t0 + 0.6, t1 + 0.1, t1 + 0.65, 4.8f},
        // The first dusk is last night's, after midnight; the evening's own is the second one.
        {"second dusk", t0 + 0.02, t0 + 0.95, t1 + 0.97, t1 + 0.2, kAlwaysBelow, kAlwaysBelow, 0, 0, 6.0f},
        // No start on the day: the next day's dusk falls after its dawn (no night at all).
        {"no night", t0 + 0.02, kAlwaysBelow, t1 + 0.9, t1 + 0.2, kAlwaysBelow, kAlwaysBelow, 0, 0, 0.0f},
        // The sun is already below -18 degrees at the next midnight without a dusk on either
        // day: the night is counted from that midnight (never from the sentinel).
        {"dark at midnight", t0 + 0.02, kAlwaysBelow, kNoEvent, t1 + 0.12, kAlwaysBelow, kAlwaysBelow, 0, 0, 2.88f},
        // Dawn missing on the next day: no end, no hours.
        {"no end", t0 + 0.9, kAlwaysBelow, t1 + 0.9, kNoEvent, kAlwaysBelow, kAlwaysBelow, 0, 0, 0.0f},
        // Rises at 19:12 and sets at 00:00; the next day has no moonrise: only that one span.
        {"no rise next day", t0 + 0.9, kAlwaysBelow, t1 + 0.9, t1 + 0.2, t0 + 0.8, kNoEvent, kNoEvent, t1 + 0.0, 4.8f},
        // Rises at 19:12 and stays up all the next day: the whole night is taken.
        {"up all next day", t0 + 0.9, kAlwaysBelow, t1 + 0.9, t1 + 0.2, t0 + 0.8, kNoEvent, kAlwaysAbove, kAlwaysAbove, 0.0f},
    };
    ::testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        ScriptedBody<EkSun> sun;
        ScriptedBody<EkMoon> moon;
        sun.answer(kRiseSet, t0, t0 + 0.25, t0 + 0.8);
        sun.answer(kRiseSet, t1, t1 + 0.25, t1 + 0.8);
        sun.answer(kAstronomicalTwilight, t0, t0 + 0.1, c.dusk0);
        sun.answer(kAstronomicalTwilight, t0 + 0.5, t0 + 0.1, c.secondDusk0);
        sun.answer(kAstronomicalTwilight, t1, c.dawn1, c.dusk1);
        sun.answer(kAstronomicalTwilight, t1 + 0.5, kNoEvent, kAlwaysBelow);
        moon.answer(kRiseSet, t0, c.moonRise0, c.moonSet0);
        moon.answer(kRiseSet, t1, c.moonRise1, c.moonSet1);
        EXPECT_NEAR(EphemerisUtils::moonlessHoursForNightAtDate(date, sun, moon), c.hours, 1e-3) << c.what;
    }
    // Every span handed to the overlap is one it knows.
    EXPECT_EQ(::testing::internal::GetCapturedStderr().find("Unknown case"), std::string::npos);
}
