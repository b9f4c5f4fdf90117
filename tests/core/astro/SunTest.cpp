// The sun: position series, parallax and size, equinoxes and solstices, terminator outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "core/astro/EkDateTime.h"
#include "core/astro/EkMath.h"
#include "core/astro/EkEarthSeries.h"
#include "core/astro/EkSun.h"

using namespace ephemeris;

TEST(EkSun, PositionOfMeeusExample25) {
    // 1992 October 13.0 TD (example 25.b, VSOP87): geometric longitude 199.907347, latitude
    // +0.62", R 0.99760775 AU; apparent RA 198.378178, Dec -7.783871 (with 20.5" aberration,
    // which this chain leaves out).
    EkSun sun{EkPosition()};
    const double T = -0.072183436;
    Vector3D ecl = sun.GetEclipticPosition(T, true);
    EXPECT_NEAR(ecl[phi] * kRadiansToDegrees, 199.907347, 2.0 / 3600);
    EXPECT_NEAR(ecl[theta] * kArcsecondsPerRadian, 0.62, 0.2);
    EXPECT_NEAR(ecl[r], 0.99760775, 2e-6);
    Vector3D low = sun.GetEclipticPosition(T, false);
    EXPECT_NEAR(low[phi] * kRadiansToDegrees, 199.907347, 1.0 / 60);
    EXPECT_EQ(low[theta], 0.0);
    Vector3D low2 = sun.GetEclipticPositionLowPrecision(T);
    EXPECT_EQ(low2[phi], low[phi]);

    const double mjd = EkDateTime(1992, 10, 13, 0, 0).ModifiedJulianDay();  // TD: delta T 0
    Vector3D eq = sun.GetEquatorialPosition(mjd, 0.0, true);
    EXPECT_NEAR(AngleDifference(eq[phi] * kRadiansToDegrees, 198.378178) * 3600.0, 18.0, 4.0);
    EXPECT_NEAR((eq[theta] * kRadiansToDegrees + 7.783871) * 3600.0, -7.3, 3.0);
    // After the bare call equatorial_ holds the position before nutation.
    EXPECT_NE(sun.equatorial_[x], eq[x]);
    EXPECT_NEAR(sun.equatorial_[r], eq[r], 1e-12);
}

TEST(EkSun, ParallaxAndSemidiameter) {
    EkSun sun{EkPosition()};
    EXPECT_NEAR(sun.CalculateSinPi(1.0), 0.0000426345, 1e-10);
    EXPECT_NEAR(std::asin(sun.CalculateSinPi(1.0)) * kArcsecondsPerRadian, 8.79, 0.01);
    EXPECT_NEAR(sun.CalculateSemidiameterAtUnitDistance(0, 0.9833), 0.27109, 1e-5);
    EXPECT_NEAR(sun.CalculateSemidiameterAtUnitDistance(0, 1.0) * 3600.0, 959.63, 1e-9);
}

TEST(EkSun, EquinoxesAndSolstices) {
    EkDateTime dt;
    // The instant the sun's apparent longitude is 0, 90, 180 or 270 degrees, in dynamical time,
    // the date-time holding UT (delta T earlier). March equinox 2000: the mean event with its
    // periodic terms is JDE 2451623.81699 (07:36.47 TD); the true instant is 07:36.42 TD
    // (07:35 UT, as published).
    EkSun::EquinoxSolstice(0, &dt, 2000.0);
    EXPECT_NEAR(earth_series::ApparentSolarLongitude(dt.JulianDay() + dt.DeltaT()), 0.0, 1e-6) << "or 360";
    EXPECT_EQ(dt.year_, 2000);
    EXPECT_EQ(dt.month_, 3);
    EXPECT_EQ(dt.day_, 20);
    EXPECT_EQ(dt.hour_, 7);
    EXPECT_NEAR(dt.minutes_ + dt.DeltaT() * 1440.0, 36.42, 0.05);
    // June solstice 1962 (Meeus' example: 21h25m08s TD from the periodic terms, the planetary
    // theory puts it at 21h24m41s TD).
    EkSun::EquinoxSolstice(1, &dt, 1962.9);
    EXPECT_NEAR(earth_series::ApparentSolarLongitude(dt.JulianDay() + dt.DeltaT()), 90.0, 1e-6);
    EXPECT_EQ(dt.day_, 21);
    EXPECT_EQ(dt.hour_, 21);
    EXPECT_NEAR(dt.minutes_ + dt.DeltaT() * 1440.0, 24.0 + 41.0 / 60.0, 0.05);
    // The June solstice of 2026 comes at 08:24 UT (10:24 in Rome), as published.
    EkSun::EquinoxSolstice(1, &dt, 2026);
    EXPECT_EQ(dt.day_, 21);
    EXPECT_EQ(dt.hour_, 8);
    EXPECT_EQ(static_cast<int>(std::lround(dt.minutes_)), 24) << dt.minutes_;

    // Years before 1000 use the other table; consecutive years stay a tropical year apart and
    // the events of a year keep their order and season.
    for (int kind = 0; kind < 4; ++kind) {
        EkDateTime a, b;
        EkSun::EquinoxSolstice(kind, &a, 999);
        EkSun::EquinoxSolstice(kind, &b, 1000);
        EXPECT_NEAR(b.JulianDay() - a.JulianDay(), 365.2422, 0.02) << kind;
        EkSun::EquinoxSolstice(kind, &a, -500);
        EkSun::EquinoxSolstice(kind, &b, -499);
        EXPECT_NEAR(b.JulianDay() - a.JulianDay(), 365.2422, 0.02) << kind;
    }
    double last = 0;
    for (int kind = 0; kind < 4; ++kind) {
        EkSun::EquinoxSolstice(kind, &dt, 500);
        EXPECT_GT(dt.JulianDay(), last);
        EXPECT_EQ(dt.month_, 3 + 3 * kind);  // Julian calendar in 500: around the 17th to 20th
        last = dt.JulianDay();
    }

    // An undefined kind marks the date as absent and leaves hour and minutes alone.
    EkDateTime marked(2024, 5, 6, 7, 8.5);
    EkSun::EquinoxSolstice(4, &marked, 2024);
    EXPECT_EQ(marked.year_, -1);
    EXPECT_EQ(marked.month_, -1);
    EXPECT_EQ(marked.day_, -1);
    EXPECT_EQ(marked.hour_, 7);
    EXPECT_EQ(marked.minutes_, 8.5);
}

namespace {

// Sun positioned for an instant, for the terminator.
EkSun SunAt(double mjd, double longitude = 0.0) {
    EkSun sun(EkPosition(0, longitude, 0, 0));
    sun.CalculateEclipticEquatorialAndHorizontalPositions(mjd, 69.0 / 86400.0, true);
    return sun;
}

// Angular distance (degrees) between a point and the sub-solar point.
double FromSubSolar(const EkSun& sun, double lat, double lon) {
    const Vector3D& eq = sun.equatorial_;
    const double subLat = eq[theta] * kRadiansToDegrees;
    const double subLon = -std::fmod(sun.hour_angle_ - sun.observer().longitude_ * kDegreesToRadians, kTwoPi) *
                          kRadiansToDegrees;
    return AngularDistance(subLon, subLat, lon, lat) * kRadiansToDegrees;
}

}  // namespace

TEST(EkSun, TerminatorOutline) {
    const double equinox = EkDateTime(2019, 3, 20, 21, 58).ModifiedJulianDay();
    EkSun sun = SunAt(equinox, 25.0);
    std::vector<double> points(2 * 180 + 2, 1234.5);  // two guard values after the outline
    sun.CalculateTerminator(points.data(), 180, 0.0);
    EXPECT_EQ(points[360], 1234.5);
    EXPECT_EQ(points[361], 1234.5);

    double minLat = 90, maxLat = -90;
    std::set<std::pair<double, double>> distinct;
    for (int i = 0; i < 180; ++i) {
        const double lat = points[2 * i], lon = points[2 * i + 1];
        EXPECT_GT(lon, -180.0);
        EXPECT_LE(lon, 180.0);
        // Every point lies 90.8 degrees from the sub-solar point (altitude -0.8).
        EXPECT_NEAR(FromSubSolar(sun, lat, lon), 90.8, 1e-6) << i;
        minLat = std::min(minLat, lat);
        maxLat = std::max(maxLat, lat);
        distinct.insert({lat, lon});
    }
    EXPECT_EQ(distinct.size(), 180u);
    EXPECT_NEAR(maxLat, 89.2, 0.02);
    EXPECT_NEAR(minLat, -89.2, 0.02);
    // Twilight outlines at -6, -12 and -18 degrees lie 96, 102 and 108 degrees away; +6 at 84.
    for (double altitude : {6.0, -6.0, -12.0, -18.0}) {
        sun.CalculateTerminator(points.data(), 180, altitude);
        for (int i = 0; i < 180; i += 17)
            EXPECT_NEAR(FromSubSolar(sun, points[2 * i], points[2 * i + 1]), 90.0 - altitude, 1e-6) << altitude;
    }
}

TEST(EkSun, TerminatorAtSolsticeStartsWestAndRunsEast) {
    const double solstice = EkDateTime(2024, 6, 20, 20, 51).ModifiedJulianDay();
    EkSun sun = SunAt(solstice);
    std::vector<double> points(2 * 180);
    sun.CalculateTerminator(points.data(), 180, 0.0);
    for (int i = 0; i < 180; ++i)
        EXPECT_NEAR(FromSubSolar(sun, points[2 * i], points[2 * i + 1]), 90.8, 1e-6) << i;
    // Near the June solstice the outline stays off the poles: it crosses every meridian once and,
    // running eastwards, its longitudes rise from the first point to the last.
    for (int i = 0; i + 1 < 180; ++i) EXPECT_LT(points[2 * i + 1], points[2 * i + 3]) << i;
}

// Counts that do not divide the turn evenly still fill exactly the points asked for, evenly
// spaced, and never write past them; no count loops forever.
TEST(EkSun, TerminatorPointCountsThatDoNotDivideTheTurn) {
    EkSun sun = SunAt(EkDateTime(2024, 1, 10, 8, 0).ModifiedJulianDay());
    for (int n : {7, 100, 359, 361, 720, 1}) {
        std::vector<double> points(2 * n + 2, 1234.5);
        sun.CalculateTerminator(points.data(), n, -6.0);
        EXPECT_EQ(points[2 * n], 1234.5) << n;
        EXPECT_EQ(points[2 * n + 1], 1234.5) << n;
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(FromSubSolar(sun, points[2 * i], points[2 * i + 1]), 96.0, 1e-6) << n << " " << i;
    }
    std::vector<double> untouched(4, 7.0);
    sun.CalculateTerminator(untouched.data(), 0, 0.0);
    sun.CalculateTerminator(untouched.data(), -5, 0.0);
    EXPECT_EQ(untouched, std::vector<double>(4, 7.0));
}
