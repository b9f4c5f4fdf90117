#include <gtest/gtest.h>

#include <cmath>

#include "core/astro/EkDateTime.h"
#include "core/astro/EkPosition.h"
#include "core/astro/MoonEclipseCalculator.h"
#include "core/astro/SunEclipseCalculator.h"

using ephemeris::EkDateTime;
using ephemeris::EkPosition;
using ephemeris::MoonEclipseCalculator;
using ephemeris::MoonEclipseElements;
using ephemeris::MoonEclipseTimesResult;
using ephemeris::SunEclipseCalculator;
using ephemeris::SunEclipseElements;
using ephemeris::SunEclipseTimesResult;

namespace {

// Besselian elements from the Five Millennium Canon of Solar Eclipses (Espenak and Meeus,
// NASA/TP-2006-214141; "Eclipse Predictions by Fred Espenak, NASA's GSFC"): Julian Date of
// greatest eclipse, t0, delta T (used for both delta T elements), x, y, d, mu, l1, l2, tan f1,
// tan f2.
constexpr SunEclipseElements kTotal2017Aug21 = {
    2457987.269, 18.0, 0.0, 0.0, 70.3, 70.3,
    -0.129571, 0.5406426, -2.94e-05, -8.1e-06,
    0.485416, -0.14164, -9.05e-05, 2e-06,
    11.8669596, -0.013622, -2e-06,
    89.24543, 15.00394, 0.0,
    0.542093, 0.0001241, -1.18e-05,
    -0.004025, 0.0001234, -1.17e-05,
    0.0046222, 0.0045992};

constexpr SunEclipseElements kAnnular2023Oct14 = {
    2460232.25, 18.0, 0.0, 0.0, 73.7, 73.7,
    0.169658, 0.4585533, 2.78e-05, -5.4e-06,
    0.334859, -0.2413671, 2.4e-05, 3e-06,
    -8.2441902, -0.014888, 2e-06,
    93.501732, 15.00353, 0.0,
    0.564311, -8.91e-05, -1.03e-05,
    0.018083, -8.86e-05, -1.03e-05,
    0.0046882, 0.0046648};

constexpr SunEclipseElements kTotal2024Apr08 = {
    2460409.263, 18.0, 0.0, 0.0, 74.0, 74.0,
    -0.318244, 0.5117116, 3.26e-05, -8.4e-06,
    0.219764, 0.2709589, -5.95e-05, -4.7e-06,
    7.5862002, 0.014844, -2e-06,
    89.591217, 15.00408, 0.0,
    0.535814, 6.18e-05, -1.28e-05,
    -0.010272, 6.15e-05, -1.27e-05,
    0.0046683, 0.004645};

constexpr double kNoContact = -4.0;
constexpr double kNoAltitude = -18.0;
constexpr double kSecond = 1.0 / 86400.0;

SunEclipseElements withDeltaT(SunEclipseElements elements, double deltaT) {
    elements.deltaT = deltaT;
    elements.deltaT2 = deltaT;
    return elements;
}

// MJD (UT) of a date and a time of day in seconds.
double mjdOf(int year, int month, int day, double seconds) {
    return EkDateTime(year, month, day, 0, 0.0).ModifiedJulianDay() + seconds / 86400.0;
}

constexpr double hms(int h, int m, double s) { return h * 3600.0 + m * 60.0 + s; }

SunEclipseTimesResult calculate(const SunEclipseElements& elements, double latitude, double longitude,
                                double altitude = 0.0) {
    SunEclipseTimesResult result;
    SunEclipseCalculator().CalculateTimes(EkPosition(latitude, longitude, altitude, 0.0), elements, &result);
    return result;
}

}  // namespace

// Contacts at cities against the published local circumstances of the US Naval Observatory's
// solar eclipse computer. Its predictions use their own delta T, given here, which the elements
// take for both of their delta T values, so that the comparison does not depend on delta T.
TEST(EclipseCircumstancesTest, SolarContactsAtCitiesMatchPublishedPredictions) {
    struct City {
        const char* name;
        const SunEclipseElements* elements;
        double deltaT;
        int year, month, day;
        double latitude, longitude, altitude;
        int type;
        double obscuration;
        double magnitude;   // partial eclipses only (a central one reports the moon/sun ratio)
        double times[5];    // C1, C2, maximum, C3, C4, seconds of the day UT; -1 none
        double altitudes[5];
    };
    const City cities[] = {
        {"Dallas", &kTotal2024Apr08, 72.8, 2024, 4, 8, 32.78, -96.80, 0, 3, 1.0, 0.0,
         {hms(17, 23, 14.7), hms(18, 40, 37.9), hms(18, 42, 32.9), hms(18, 44, 29.8), hms(20, 2, 35.5)},
         {60.6, 64.7, 64.6, 64.6, 56.8}},
        {"Mazatlan", &kTotal2024Apr08, 72.8, 2024, 4, 8, 23.22, -106.42, 0, 3, 1.0, 0.0,
         {hms(16, 51, 20.4), hms(18, 7, 20.6), hms(18, 9, 29.4), hms(18, 11, 40.5), hms(19, 32, 2.2)},
         {53.8, 68.7, 69.1, 69.4, 73.3}},
        {"New York", &kTotal2024Apr08, 72.8, 2024, 4, 8, 40.71, -74.01, 10, 1, 0.899, 0.911,
         {hms(18, 10, 31.8), -1, hms(19, 25, 29.7), -1, hms(20, 36, 19.1)},
         {53.1, 0, 43.4, 0, 31.4}},
        {"Nashville", &kTotal2017Aug21, 69.4, 2017, 8, 21, 36.16, -86.78, 169, 3, 1.0, 0.0,
         {hms(16, 58, 30.9), hms(18, 27, 24.4), hms(18, 28, 22.3), hms(18, 29, 21.8), hms(19, 54, 0.9)},
         {63.1, 64.3, 64.2, 64.1, 53.0}},
        {"Denver", &kTotal2017Aug21, 69.4, 2017, 8, 21, 39.74, -104.99, 1609, 1, 0.924, 0.934,
         {hms(16, 23, 20.8), -1, hms(17, 47, 3.6), -1, hms(19, 14, 39.9)},
         {45.1, 0, 57.5, 0, 62.0}},
        {"Albuquerque", &kAnnular2023Oct14, 72.5, 2023, 10, 14, 35.08, -106.65, 1619, 2, 0.897, 0.0,
         {hms(15, 13, 11.6), hms(16, 34, 30.0), hms(16, 36, 52.6), hms(16, 39, 17.0), hms(18, 9, 22.2)},
         {22.6, 35.8, 36.1, 36.5, 45.5}},
    };
    for (const City& city : cities) {
        SCOPED_TRACE(city.name);
        const SunEclipseTimesResult r =
            calculate(withDeltaT(*city.elements, city.deltaT), city.latitude, city.longitude, city.altitude);
        EXPECT_EQ(r.type, city.type);
        EXPECT_NEAR(r.obscuration, city.obscuration, 0.002);
        if (city.type == 1) {
            EXPECT_NEAR(r.magnitude, city.magnitude, 0.001);
        }
        const double instants[5] = {r.c1, r.c2, r.maximum, r.c3, r.c4};
        const double altitudes[5] = {r.c1Altitude, r.c2Altitude, r.maximumAltitude, r.c3Altitude, r.c4Altitude};
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            if (city.times[i] < 0) {
                EXPECT_EQ(instants[i], kNoContact);
                EXPECT_EQ(altitudes[i], kNoAltitude);
                continue;
            }
            // Instants carry half a second for rounding when shown truncated to the second.
            const double error = (instants[i] - 0.5 * kSecond - mjdOf(city.year, city.month, city.day, city.times[i])) * 86400.0;
            EXPECT_LE(std::fabs(error), 3.0);
            EXPECT_NEAR(altitudes[i], city.altitudes[i], 0.1);
        }
    }
}

// At the point of greatest eclipse listed in NASA's catalogue (latitude and longitude to 0.1
// degree), the local maximum is the catalogue's instant of greatest eclipse (TD minus delta T),
// totality lasts the catalogue's central duration and the magnitude is the catalogue's.
TEST(EclipseCircumstancesTest, SolarGreatestEclipseMatchesCatalogue) {
    struct Greatest {
        const SunEclipseElements* elements;
        int year, month, day;
        double tdSeconds, deltaT;
        double latitude, longitude;
        double magnitude, duration, sunAltitude;
    };
    const Greatest cases[] = {
        {&kTotal2017Aug21, 2017, 8, 21, hms(18, 26, 40), 70.3, 37.0, -87.7, 1.0306, 160.0, 64.0},
        {&kTotal2024Apr08, 2024, 4, 8, hms(18, 18, 29), 74.0, 25.3, -104.1, 1.0566, 268.0, 70.0},
    };
    for (const Greatest& g : cases) {
        SCOPED_TRACE(g.year);
        const SunEclipseTimesResult r = calculate(*g.elements, g.latitude, g.longitude);
        EXPECT_EQ(r.type, 3);
        EXPECT_NEAR((r.maximum - mjdOf(g.year, g.month, g.day, g.tdSeconds - g.deltaT)) * 86400.0, 0.0, 10.0);
        EXPECT_NEAR((r.c3 - r.c2) * 86400.0, g.duration, 1.5);
        EXPECT_NEAR(r.magnitude, g.magnitude, 0.0005);
        EXPECT_NEAR(r.maximumAltitude, g.sunAltitude, 1.0);
        EXPECT_EQ(r.obscuration, 1.0);
        EXPECT_LT(r.c1, r.c2);
        EXPECT_LT(r.c3, r.c4);
    }
}

// What happens below the horizon does not count: the type is what the observer can see.
TEST(EclipseCircumstancesTest, SolarTypeAtTheHorizon) {
    struct Case {
        const char* what;
        double latitude, longitude;
        bool central;  // the observer is in the path of totality
        int type;
    };
    const Case cases[] = {
        {"total after sunset, only the first contact before it", 46.75, -16.5, true, 1},
        {"total before sunrise, only the last contact after it", -8.5, -169.0, true, 1},
        {"total entirely before sunrise", -9.0, -180.0, true, 0},
        {"partial entirely before sunrise", -40.0, -180.0, false, 0},
        {"partial with the maximum above the horizon", 40.71, -74.01, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SunEclipseTimesResult r = calculate(kTotal2024Apr08, c.latitude, c.longitude);
        EXPECT_GT(r.magnitude, 0.0);
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.c2 != kNoContact, c.central);
        EXPECT_EQ(r.c3 != kNoContact, c.central);
        if (c.central) {
            EXPECT_EQ(r.obscuration, 1.0);  // computed before the horizon is taken into account
            EXPECT_LT(r.c2Altitude, 0.0);
        }
    }
}

TEST(EclipseCircumstancesTest, SolarObserverOutsideThePenumbra) {
    // Rio de Janeiro and Cape Town lie outside the penumbra of the 2024 eclipse.
    for (const auto& place : {std::pair{-22.9, -43.2}, std::pair{-33.92, 18.42}}) {
        SunEclipseTimesResult r;
        r.c1Altitude = 12.0;  // a previous place's values must not survive
        SunEclipseCalculator().CalculateTimes(EkPosition(place.first, place.second, 0.0, 0.0), kTotal2024Apr08, &r);
        EXPECT_EQ(r.type, 0);
        EXPECT_LE(r.magnitude, 0.0);
        EXPECT_EQ(r.obscuration, 0.0);
        for (double contact : {r.c1, r.c2, r.c3, r.c4}) EXPECT_EQ(contact, kNoContact);
        EXPECT_EQ(r.c1Altitude, kNoAltitude);
        // The instant of the nearest approach is still given, on the eclipse day.
        EXPECT_GT(r.maximum, mjdOf(2024, 4, 8, 0.0));
        EXPECT_LT(r.maximum, mjdOf(2024, 4, 9, 0.0));
    }
}

// At the very edge of the penumbra and of the umbra the contact equations touch their limit;
// rounding must not turn the square roots and arc cosines into NaN.
TEST(EclipseCircumstancesTest, SolarGrazingContactsStayFinite) {
    const SunEclipseCalculator calculator;
    auto at = [&](double latitude, double longitude) {
        SunEclipseTimesResult r;
        calculator.CalculateTimes(EkPosition(latitude, longitude, 0.0, 0.0), kTotal2024Apr08, &r);
        return r;
    };
    // Latitude of a limit along a meridian by bisection; inside(lat) holds on one side.
    auto limit = [](double inside, double outside, auto isInside) {
        for (int i = 0; i < 100; ++i) {
            const double mid = 0.5 * (inside + outside);
            (isInside(mid) ? inside : outside) = mid;
        }
        return inside;
    };
    for (double longitude : {-100.0, -60.0, -20.0, -150.0}) {
        SCOPED_TRACE(longitude);
        // The southern limit of the penumbra lies between 70 S and 20 N here.
        const double edge = limit(20.0, -70.0, [&](double lat) { return at(lat, longitude).magnitude > 0.0; });
        for (int k = 0; k < 20; ++k) {
            const SunEclipseTimesResult r = at(edge + k * 1e-12, longitude);
            ASSERT_GT(r.magnitude, 0.0);
            ASSERT_LT(r.magnitude, 1e-6);
            ASSERT_TRUE(std::isfinite(r.c1) && std::isfinite(r.c4) && std::isfinite(r.maximum));
            ASSERT_TRUE(std::isfinite(r.obscuration));
            EXPECT_EQ(r.obscuration, 0.0);
            EXPECT_LE(r.c1, r.maximum + kSecond);
            EXPECT_GE(r.c4, r.maximum - kSecond);
            EXPECT_LT((r.c4 - r.c1) * 86400.0, 60.0);
        }
    }
    // The northern limit of totality on Dallas's meridian.
    const double edge = limit(32.78, 34.5, [&](double lat) { return at(lat, -96.8).c2 != kNoContact; });
    for (int k = 0; k < 20; ++k) {
        const SunEclipseTimesResult r = at(edge - k * 1e-12, -96.8);
        ASSERT_EQ(r.type, 3);
        ASSERT_TRUE(std::isfinite(r.c2) && std::isfinite(r.c3));
        EXPECT_GE(r.c3, r.c2);
        EXPECT_LT((r.c3 - r.c2) * 86400.0, 5.0);
    }
}

namespace {

// NASA's contact times of the total lunar eclipse of 2025 March 14, UT: P1, U1, U2, greatest,
// U3, U4, P4 (delta T 73 s).
constexpr double kLunar2025Mar14Ut[7] = {hms(3, 57, 28), hms(5, 9, 40), hms(6, 26, 6), hms(6, 58, 43),
                                         hms(7, 31, 26), hms(8, 47, 52), hms(10, 0, 9)};

// Hours from t0 (dynamical time) of a UT instant of the eclipse day.
constexpr double hoursFromT0(double utSeconds, double deltaT, double t0) { return (utSeconds + deltaT) / 3600.0 - t0; }

// Elements of that eclipse: the contacts above; magnitudes from NASA's catalogue; sidereal time
// at t0, the moon's right ascension and declination polynomials and its horizontal parallax
// from the moon's geocentric apparent place (right ascension 11.64 h and declination 2.7 degrees
// at greatest eclipse, as in the catalogue).
constexpr MoonEclipseElements kLunar2025Mar14 = {
    2460748.792, 7.0, 73.0, 2.286, 1.183, 1.0, 18.476911, 0.91024, 0.0,
    hoursFromT0(kLunar2025Mar14Ut[0], 73.0, 7.0), hoursFromT0(kLunar2025Mar14Ut[1], 73.0, 7.0),
    hoursFromT0(kLunar2025Mar14Ut[2], 73.0, 7.0), hoursFromT0(kLunar2025Mar14Ut[3], 73.0, 7.0),
    hoursFromT0(kLunar2025Mar14Ut[4], 73.0, 7.0), hoursFromT0(kLunar2025Mar14Ut[5], 73.0, 7.0),
    hoursFromT0(kLunar2025Mar14Ut[6], 73.0, 7.0),
    174.59605, 0.444180, -0.0001911, 2.68154, -0.241998, -0.0000245};

// The penumbral eclipse of 2024 March 25 (NASA's canon: greatest 07:13:59 TD, delta T 74 s,
// penumbral phase 279.1 minutes; magnitudes from the catalogue). The umbral contacts do not
// exist and hold zero.
constexpr MoonEclipseElements kPenumbral2024Mar25 = {
    2460394.801, 7.0, 74.0, 0.982, -0.128, 3.0, 19.215633, 0.90150, 0.0,
    (hms(7, 13, 59) - 139.55 * 60.0) / 3600.0 - 7.0, 0.0, 0.0, hms(7, 13, 59) / 3600.0 - 7.0, 0.0, 0.0,
    (hms(7, 13, 59) + 139.55 * 60.0) / 3600.0 - 7.0,
    185.07005, 0.435571, 0.0000837, -1.14621, -0.236821, 0.0000063};

MoonEclipseTimesResult calculateLunar(const MoonEclipseElements& elements, double latitude, double longitude) {
    MoonEclipseTimesResult result;
    result.shadowAzimuth = 123.0;  // the planner's own value, left alone
    MoonEclipseCalculator().CalculateTimes(EkPosition(latitude, longitude, 0.0, 0.0), elements, &result);
    EXPECT_EQ(result.shadowAzimuth, 123.0);
    return result;
}

}  // namespace

TEST(EclipseCircumstancesTest, LunarContactsMatchPublishedTimes) {
    // From Dallas the whole eclipse is seen.
    const MoonEclipseTimesResult r = calculateLunar(kLunar2025Mar14, 32.78, -96.80);
    EXPECT_EQ(r.type, 3);
    EXPECT_EQ(r.penumbralMagnitude, 2.286);
    EXPECT_EQ(r.umbralMagnitude, 1.183);
    const double instants[7] = {r.p1, r.u1, r.u2, r.maximum, r.u3, r.u4, r.p4};
    const double altitudes[7] = {r.p1Altitude, r.u1Altitude, r.u2Altitude, r.maximumAltitude,
                                 r.u3Altitude, r.u4Altitude, r.p4Altitude};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // The published instant, plus the half second that all contact instants carry (as for
        // the sun: truncated to the second they round).
        EXPECT_NEAR((instants[i] - mjdOf(2025, 3, 14, kLunar2025Mar14Ut[i])) * 86400.0, 0.5, 0.01);
        EXPECT_GT(altitudes[i], 30.0);
        EXPECT_LT(altitudes[i], 62.0);
    }
}

// The type seen from a place: contacts below the horizon do not count.
TEST(EclipseCircumstancesTest, LunarTypeAtTheHorizon) {
    struct Case {
        const char* place;
        double latitude, longitude;
        int type;
    };
    const Case cases[] = {
        {"Rome: the moon sets after the partial phase began, before totality", 41.9, 12.5, 2},
        {"Athens: the moon sets during the penumbral phase", 37.98, 23.73, 1},
        {"Sydney: the moon rises during the partial phase", -33.87, 151.21, 2},
        {"Delhi: the moon is down for the whole eclipse", 28.6, 77.2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        const MoonEclipseTimesResult r = calculateLunar(kLunar2025Mar14, c.latitude, c.longitude);
        EXPECT_EQ(r.type, c.type);
        EXPECT_NEAR(r.maximum, mjdOf(2025, 3, 14, kLunar2025Mar14Ut[3]), 1.0 * kSecond);
        if (c.type == 0) {
            for (double contact : {r.p1, r.u1, r.u2, r.u3, r.u4, r.p4}) EXPECT_EQ(contact, kNoContact);
        } else {
            // Every contact of a total eclipse is given, also those below the horizon.
            for (double contact : {r.p1, r.u1, r.u2, r.u3, r.u4, r.p4}) EXPECT_NE(contact, kNoContact);
        }
    }
}

TEST(EclipseCircumstancesTest, PenumbralLunarEclipseHasNoUmbralContacts) {
    const MoonEclipseTimesResult r = calculateLunar(kPenumbral2024Mar25, 32.78, -96.80);
    EXPECT_EQ(r.type, 1);
    for (double contact : {r.u1, r.u2, r.u3, r.u4}) EXPECT_EQ(contact, kNoContact);
    for (double altitude : {r.u1Altitude, r.u2Altitude, r.u3Altitude, r.u4Altitude}) EXPECT_EQ(altitude, kNoAltitude);
    EXPECT_LT(r.p1, r.maximum);
    EXPECT_LT(r.maximum, r.p4);
    EXPECT_GT(r.maximumAltitude, 0.0);
}
