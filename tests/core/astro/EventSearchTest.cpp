// Event searches: rise, set and twilight crossings, transit, azimuth and elevation searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/astro/EkDateTime.h"
#include "core/astro/EkMath.h"
#include "core/astro/EkMoon.h"
#include "core/astro/EkSun.h"

using namespace ephemeris;

namespace {

double MjdOf(int year, int month, int day, int hour = 0, double minute = 0) {
    return EkDateTime(year, month, day, hour, minute).ModifiedJulianDay();
}

constexpr double kDeltaT = 69.0 / 86400.0;

}  // namespace

TEST(FindEvents, PolarDayAndNightAtLatitude70) {
    EkSun sun(EkPosition(70, 20, 0, 0));
    const double june = MjdOf(2024, 6, 21) - 20.0 / 360.0;
    const double december = MjdOf(2024, 12, 21) - 20.0 / 360.0;
    double rise = 0, set = 0;
    sun.FindEvents(kRiseSet, june, kDeltaT, &rise, &set);
    EXPECT_EQ(rise, kAlwaysAbove);
    EXPECT_EQ(set, kAlwaysAbove);
    sun.FindEvents(kCivilTwilight, june, kDeltaT, &rise, &set);
    EXPECT_EQ(rise, kAlwaysAbove);
    sun.FindEvents(kRiseSet, december, kDeltaT, &rise, &set);
    EXPECT_EQ(rise, kAlwaysBelow);
    EXPECT_EQ(set, kAlwaysBelow);
    // In the polar night the sun still climbs above -6 degrees at noon (civil twilight).
    sun.FindEvents(kCivilTwilight, december, kDeltaT, &rise, &set);
    EXPECT_TRUE(IsEventInstant(rise) && IsEventInstant(set));
    EXPECT_LT(rise, set);
    sun.FindEvents(kGoldenHour, december, kDeltaT, &rise, &set);
    EXPECT_EQ(rise, kAlwaysBelow);
}

TEST(FindEvents, ThresholdsOrderTheDay) {
    // At 48N in spring the crossings follow the thresholds: astronomical, nautical, civil, blue
    // hour, rise, golden hour in the morning, and the reverse in the evening.
    EkSun sun(EkPosition(48, 11, 500, 0));
    const double mjd0 = MjdOf(2024, 4, 15) - 11.0 / 360.0;
    const SearchEvent order[] = {kAstronomicalTwilight, kNauticalTwilight, kCivilTwilight,
                                 kBlueHour,             kRiseSet,          kGoldenHour};
    double lastRise = mjd0, lastSet = mjd0 + 1;
    for (SearchEvent kind : order) {
        double rise = 0, set = 0;
        sun.FindEvents(kind, mjd0, kDeltaT, &rise, &set);
        ASSERT_TRUE(IsEventInstant(rise) && IsEventInstant(set)) << kind;
        EXPECT_GT(rise, lastRise) << kind;
        EXPECT_LT(set, lastSet) << kind;
        lastRise = rise;
        lastSet = set;
    }
    // The golden hour limit is never reached in a winter day at 62N (noon elevation 4.6 degrees),
    // while rise and set exist.
    EkSun north(EkPosition(62, 0, 0, 0));
    double rise = 0, set = 0;
    north.FindEvents(kGoldenHour, MjdOf(2024, 12, 21), kDeltaT, &rise, &set);
    EXPECT_EQ(rise, kAlwaysBelow);
    EXPECT_EQ(set, kAlwaysBelow);
    north.FindEvents(kRiseSet, MjdOf(2024, 12, 21), kDeltaT, &rise, &set);
    EXPECT_TRUE(IsEventInstant(rise) && IsEventInstant(set));
}

TEST(FindEvents, RiseThresholdAndHeightAboveHorizon) {
    EkSun sun(EkPosition(30, 0, 0, 0));
    // Sun's rise/set threshold at a height of 0: -0.830 degrees.
    EXPECT_NEAR(std::asin(sun.GetSinH(0, kUpperLimb, 1.0)) * kRadiansToDegrees, -0.830, 0.001);
    EXPECT_NEAR(std::asin(sun.GetSinH(0, kCentre, 1.0)) * kRadiansToDegrees, -0.5663 + 0.0024, 0.0005);
    // Seen from 100 m above the horizon the sun rises earlier and sets later (dip 0.35 degree).
    const double mjd0 = MjdOf(2024, 9, 1);
    double rise0 = 0, set0 = 0, rise1 = 0, set1 = 0;
    sun.FindEvents(kRiseSet, mjd0, kDeltaT, &rise0, &set0);
    sun.SetObserver(EkPosition(30, 0, 0, 100));
    EXPECT_EQ(sun.observer().height_, 100);
    sun.FindEvents(kRiseSet, mjd0, kDeltaT, &rise1, &set1);
    EXPECT_NEAR((rise0 - rise1) * 1440.0, 1.6, 0.4);
    EXPECT_NEAR((set1 - set0) * 1440.0, 1.6, 0.4);
}

TEST(FindEvents, SetBeforeRiseWhenTheWindowStartsInDaylight) {
    EkSun sun(EkPosition(0, 0, 0, 0));
    const double noon = MjdOf(2019, 3, 19, 12, 0);
    double rise = 0, set = 0;
    sun.FindEvents(kRiseSet, noon, kDeltaT, &rise, &set);
    ASSERT_TRUE(IsEventInstant(rise) && IsEventInstant(set));
    EXPECT_LT(set, rise);
    EXPECT_NEAR((set - noon) * 24.0, 6.1, 0.1);
    EXPECT_NEAR((rise - noon) * 24.0, 18.1, 0.1);
}

TEST(FindEvents, UndefinedKindStopsTheProgramInEveryBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EkSun sun(EkPosition(45, 0, 0, 0));
    double rise = 0, set = 0;
    EXPECT_DEATH(sun.FindEvents(static_cast<SearchEvent>(6), 60000, 0, &rise, &set), "FindEvents");
    EXPECT_DEATH(sun.FindEvents(static_cast<SearchEvent>(-1), 60000, 0, &rise, &set), "FindEvents");
}

TEST(FindTransit, NoonAndMissingTransit) {
    EkSun sun(EkPosition(51.5, 0, 0, 0));
    const double mjd0 = MjdOf(2019, 12, 25);
    const double transit = sun.FindTransit(mjd0, kDeltaT);
    // Equation of time on 25 December 2019: about +0m 20s, so the sun transits at about 11:59:40.
    EXPECT_NEAR((transit - mjd0) * 1440.0, 12 * 60 - 0.3, 0.3);
    sun.CalculateEclipticEquatorialAndHorizontalPositions(transit, kDeltaT, true);
    EXPECT_NEAR(AngleDifference(sun.horizontal_.azimuth_, 180.0), 0.0, 0.01);
    // Transits come about 30 s later every day in late December: starting the day just after one,
    // the next falls more than a day later.
    EXPECT_EQ(sun.FindTransit(transit + 0.0001, kDeltaT), kNoEvent);
    // East of Greenwich the transit is earlier by the longitude.
    EkSun east(EkPosition(51.5, 30, 0, 0));
    EXPECT_NEAR((transit - east.FindTransit(mjd0, kDeltaT)) * 1440.0, 120.0, 0.2);
}

// The transit found against the instant at which the body's own hour angle passes 0 (bisection
// on the high-precision position): the moon, which moves half a degree an hour, and the sun.
TEST(FindTransit, ConvergesToTheMeridianWithinASecond) {
    const EkPosition places[] = {EkPosition(51.5, -0.1, 0, 0), EkPosition(-33.9, 151.2, 0, 0), EkPosition(0, 0, 0, 0),
                                 EkPosition(64.1, -21.9, 0, 0)};
    const double days[] = {MjdOf(2024, 3, 10), MjdOf(2025, 7, 21), MjdOf(2026, 11, 2), MjdOf(2031, 1, 16)};
    double worst = 0.0;
    for (const EkPosition& place : places) {
        EkMoon moon(place);
        EkSun sun(place);
        for (EkPlanet* body : {static_cast<EkPlanet*>(&moon), static_cast<EkPlanet*>(&sun)}) {
            for (double mjd0 : days) {
                const double transit = body->FindTransit(mjd0, kDeltaT);
                if (transit == kNoEvent) continue;
                auto hourAngle = [&](double mjd) {
                    const double ra = body->GetEquatorialPosition(mjd, kDeltaT, true)[phi];
                    return NormalizeAngle(body->LocalHourAngle(ra, mjd, kDeltaT) * kRadiansToDegrees);
                };
                double a = transit - 0.02, b = transit + 0.02;
                ASSERT_LT(hourAngle(a), 0.0);
                ASSERT_GT(hourAngle(b), 0.0);
                for (int i = 0; i < 40; ++i) (hourAngle(0.5 * (a + b)) < 0.0 ? a : b) = 0.5 * (a + b);
                const double seconds = std::fabs(transit - 0.5 * (a + b)) * 86400.0;
                EXPECT_LT(seconds, 1.5) << place.latitude_ << " " << mjd0;
                worst = std::max(worst, seconds);
            }
        }
    }
    RecordProperty("worst_seconds", std::to_string(worst));
    // Instants the theories cannot serve give no transit, never a NaN.
    EkMoon moon(places[0]);
    for (const double mjd0 : {std::nan(""), HUGE_VAL, 1e300}) EXPECT_EQ(moon.FindTransit(mjd0, kDeltaT), kNoEvent);
    EXPECT_EQ(moon.FindTransit(days[0], std::nan("")), kNoEvent);
    EXPECT_EQ(moon.FindTimeAtAzimuth(std::nan(""), days[0], kDeltaT), kAlwaysBelow);
    EXPECT_EQ(moon.FindTimeAtAzimuth(90.0, 1e300, kDeltaT), kAlwaysBelow);
}

// The moon near the equator and in the tropics, where it also passes north of the zenith: the
// azimuth search answers an instant at which the moon stands at that azimuth above the horizon,
// and answers one whenever a minute-by-minute look at the day shows such a crossing.
TEST(AzimuthSearch, MoonAtAzimuthIsAboveTheHorizon) {
    struct Place {
        double latitude, longitude, mjd0;
    };
    const Place places[] = {{0, 0, 61021}, {10, -75, 60906}, {-10, 30, 60906}, {23, 90, 61021},
                            {-23, -45, 61040}, {45, 7, 60906}, {-45, 170, 61021}, {60, 25, 61040}};
    int answered = 0;
    for (const Place& p : places) {
        EkMoon moon(EkPosition(p.latitude, p.longitude, 0, 0));
        // Azimuth and apparent elevation of every minute of the day.
        std::vector<std::pair<double, double>> minutes;
        for (int i = 0; i <= 1440; ++i) {
            moon.CalculateEclipticEquatorialAndHorizontalPositions(p.mjd0 + i / 1440.0, kDeltaT, false);
            minutes.emplace_back(moon.horizontal_.azimuth_, moon.horizontal_.elevation_);
        }
        for (double A = 15.0; A < 360.0; A += 30.0) {
            bool crossesAbove = false;
            for (size_t i = 0; i + 1 < minutes.size(); ++i) {
                const double d0 = AngleDifference(minutes[i].first, A), d1 = AngleDifference(minutes[i + 1].first, A);
                if ((d0 < 0) != (d1 < 0) && std::fabs(d0 - d1) < 90.0 && minutes[i].second > 0.5 &&
                    minutes[i + 1].second > 0.5)
                    crossesAbove = true;
            }
            const double t = moon.FindTimeAtAzimuth(A, p.mjd0, kDeltaT);
            const std::string where = std::to_string(p.latitude) + " " + std::to_string(A);
            if (crossesAbove) { EXPECT_NE(t, kAlwaysBelow) << where; }
            if (t == kAlwaysBelow) continue;
            ++answered;
            EXPECT_GE(t, p.mjd0) << where;
            EXPECT_LE(t, p.mjd0 + 1.0) << where;
            moon.CalculateEclipticEquatorialAndHorizontalPositions(t, kDeltaT, false);
            EXPECT_GE(moon.horizontal_.elevation_, -1.0) << where;
            EXPECT_LT(std::fabs(AngleDifference(moon.horizontal_.azimuth_, A)), 1.0) << where;
        }
    }
    EXPECT_GT(answered, 0);
}

TEST(AzimuthSearch, ScanPrefersMinutesAboveTheHorizon) {
    // Target the azimuth the sun has one minute after its apparent elevation drops below 0 at
    // sunset: the minute exactly there is below the horizon, the one before is above and a
    // little off in azimuth: the scan takes the one above.
    EkSun sun(EkPosition(45, 0, 0, 0));
    const double mjd0 = MjdOf(2024, 3, 1);
    int lastAbove = -1;
    for (int i = 12 * 60; i < 24 * 60; ++i) {
        if (sun.CalculateEclipticEquatorialAndHorizontalPositions(mjd0 + i / 1440.0, kDeltaT, false) >= 0) lastAbove = i;
    }
    ASSERT_GT(lastAbove, 0);
    sun.CalculateEclipticEquatorialAndHorizontalPositions(mjd0 + (lastAbove + 1) / 1440.0, kDeltaT, false);
    const double target = sun.horizontal_.azimuth_;
    EXPECT_DOUBLE_EQ(sun.ScanTimeAtAzimuth(target, mjd0, kDeltaT), mjd0 + lastAbove / 1440.0);
    // At the equator the sun south of the equator (1 March) circles the south celestial pole on
    // the horizon and never stands due north: -1.
    EkSun equator(EkPosition(0, 0, 0, 0));
    EXPECT_EQ(equator.ScanTimeAtAzimuth(0.0, mjd0, kDeltaT), -1.0);
}

// The scan passes over minutes that cannot come within 0.25 degree of the azimuth; it answers as
// a look at every minute does, for the sun and the moon, at the poles' edge, the tropics and the
// equator, high observers (dip) included, at azimuths all round.
TEST(AzimuthSearch, ScanAnswersAsALookAtEveryMinute) {
    const auto everyMinute = [](EkPlanet& body, double azimuth, double mjd0) {
        double bestElevation = -99.0, bestDifference = 1000.0;
        int bestMinute = -1;
        bool inWindow = false;
        for (int i = 0; i < 1440; ++i) {
            const double e = body.CalculateEclipticEquatorialAndHorizontalPositions(mjd0 + i / 1440.0, kDeltaT, false);
            const double d = std::fabs(AngleDifference(body.horizontal_.azimuth_, azimuth));
            if (d < 0.25) {
                inWindow = true;
                if ((bestElevation < 0.0 && e >= 0.0) || (bestElevation >= 0.0 && e >= 0.0 && d < bestDifference) ||
                    (bestElevation < 0.0 && e < 0.0 && d < bestDifference)) {
                    bestElevation = e;
                    bestMinute = i;
                    bestDifference = d;
                }
            } else if (inWindow) {
                if (bestElevation >= 0.0) break;
                inWindow = false;
            }
        }
        return bestMinute < 0 ? -1.0 : mjd0 + bestMinute / 1440.0;
    };
    int answered = 0;
    for (double latitude : {-66.0, -10.0, 0.0, 23.4, 46.0}) {
        const EkPosition where(latitude, 7.7, 0, latitude == 0.0 ? 3000.0 : 0.0);
        EkSun sun(where);
        EkMoon moon(where);
        for (EkPlanet* body : {static_cast<EkPlanet*>(&sun), static_cast<EkPlanet*>(&moon)})
            for (double azimuth : {0.2, 60.0, 90.0, 181.0, 265.0, 330.0})
                for (int month = 1; month <= 12; month += 3) {
                    const double mjd0 = MjdOf(2027, month, 5);
                    const double expected = everyMinute(*body, azimuth, mjd0);
                    EXPECT_EQ(body->ScanTimeAtAzimuth(azimuth, mjd0, kDeltaT), expected)
                        << latitude << " " << azimuth << " " << month;
                    if (expected > 0) ++answered;
                }
    }
    EXPECT_GT(answered, 100);
}

TEST(AzimuthSearch, TimeAtAzimuthAndElevation) {
    EkSun sun(EkPosition(45, 7, 0, 0));
    const double mjd0 = MjdOf(2024, 6, 1) - 7.0 / 360.0;
    const double when = mjd0 + 15.5 / 24.0;
    sun.CalculateEclipticEquatorialAndHorizontalPositions(when, kDeltaT, false);
    const double A = sun.horizontal_.azimuth_, E = sun.horizontal_.elevation_;

    const double t = sun.FindTimeAtAzimuth(A, mjd0, kDeltaT);
    EXPECT_NEAR((t - when) * 1440.0, 0.0, 0.5);

    // Elevation tolerance 0 means 0.1 degree; the best minute lies within two minutes.
    const double found = sun.FindTimeAtAzimuthElevation(A, 1.0, E, 0.0, mjd0, kDeltaT);
    ASSERT_TRUE(IsEventInstant(found));
    EXPECT_NEAR((found - when) * 1440.0, 0.0, 2.0);
    sun.CalculateEclipticEquatorialAndHorizontalPositions(found, kDeltaT, false);
    EXPECT_LE(std::fabs(sun.horizontal_.elevation_ - E), 0.1);

    // Same azimuth, an elevation the sun does not have there: no result.
    EXPECT_EQ(sun.FindTimeAtAzimuthElevation(A, 1.0, E + 10.0, 0.5, mjd0, kDeltaT), kAlwaysBelow);
    // Due north at 45N the sun is always below the horizon: no result.
    EXPECT_EQ(sun.FindTimeAtAzimuthElevation(0.0, 2.0, 5.0, 1.0, mjd0, kDeltaT), kAlwaysBelow);
}
