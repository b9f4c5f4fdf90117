// The moon: lunar theory, short series, parallax and semidiameter, the lit part, apparent
// topocentric positions against JPL Horizons and rise and set times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "core/astro/EkBrownLunarPerturbation.h"
#include "core/astro/EkDateTime.h"
#include "core/astro/EkMath.h"
#include "core/astro/EkMoon.h"

using namespace ephemeris;

namespace {

constexpr double kArcsecondsPerDegree = 3600.0;

double Centuries(double jde) { return (jde - 2451545.0) / 36525.0; }

// Angular distance in arcseconds between two (right ascension, declination) pairs in degrees.
double SeparationArcseconds(double ra1, double dec1, double ra2, double dec2) {
    return AngularDistance(ra1, dec1, ra2, dec2) * kRadiansToDegrees * kArcsecondsPerDegree;
}

Vector3D Spherical(double longitudeDeg, double latitudeDeg, double distance) {
    return Vector3D(EkPolar(longitudeDeg * kDegreesToRadians, latitudeDeg * kDegreesToRadians, distance));
}

}  // namespace

// Meeus, Astronomical Algorithms, example 47.a: 1992 April 12, 0h TD. Meeus's own series is
// a different truncation of the lunar theory; the two agree within their accuracy (a few
// arcseconds, about 20 km in distance for the truncated sine-parallax series used here).
TEST(MoonTheory, ReproducesMeeusExample47a) {
    EkBrownLunarPerturbation theory;
    theory.Init(Centuries(2448724.5));
    theory.Calculate();
    EXPECT_NEAR(theory.lambda() * kRadiansToDegrees, 133.162655, 3.0 / kArcsecondsPerDegree);
    EXPECT_NEAR(theory.beta() * kRadiansToDegrees, -3.229126, 1.0 / kArcsecondsPerDegree);
    EXPECT_NEAR(theory.dist(), 368409.7, 20.0);

    // Apparent geocentric right ascension and declination of the same example (nutation of
    // the main terms only: within 4 arcseconds). The MJD is taken as dynamical time (dT = 0).
    EkMoon moon{EkPosition()};
    Vector3D equatorial = moon.GetEquatorialPosition(2448724.5 - 2400000.5, 0.0, true);
    EXPECT_LT(SeparationArcseconds(equatorial[phi] * kRadiansToDegrees, equatorial[theta] * kRadiansToDegrees,
                                   134.688470, 13.768368),
              4.0);
    EXPECT_NEAR(equatorial[r], theory.dist(), 1e-6);
}

// The short series is good to a few arcminutes in longitude and under one in latitude over
// 1900-2100; a dropped or mistyped main term would show far beyond that.
TEST(MoonTheory, ShortSeriesStaysNearTheFullTheory) {
    EkMoon moon{EkPosition()};
    for (int i = 0; i <= 400; ++i) {
        const double T = -1.0 + i / 200.0;
        Vector3D low = moon.GetEclipticPosition(T, false);
        Vector3D high = moon.GetEclipticPosition(T, true);
        EXPECT_LT(std::fabs(AngleDifference(low[phi] * kRadiansToDegrees, high[phi] * kRadiansToDegrees)), 6.0 / 60.0)
            << "T=" << T;
        EXPECT_LT(std::fabs(low[theta] - high[theta]) * kRadiansToDegrees, 1.0 / 60.0) << "T=" << T;
        EXPECT_DOUBLE_EQ(low[r], 384388.55145308975);
        EXPECT_GT(high[r], 356000.0);
        EXPECT_LT(high[r], 407000.0);
    }
}

TEST(MoonBody, ParallaxSemidiameterAndRiseThreshold) {
    EkMoon moon{EkPosition()};
    const double sinPi = moon.CalculateSinPi(384400.0);
    EXPECT_NEAR(sinPi, 0.016592, 1e-6);
    EXPECT_NEAR(moon.CalculateSemidiameterAtUnitDistance(sinPi, 384400.0), 0.2590, 1e-4);
    // Upper limb on the horizon with refraction and parallax: the centre stands about
    // 0.13 degrees above the geocentric horizon.
    EXPECT_NEAR(std::asin(moon.GetSinH(0.0, kUpperLimb, 384400.0)) * kRadiansToDegrees, 0.13, 0.005);
}

// Meeus, example 48.a (1992 April 12, 0h TD): apparent positions of the moon and the sun give
// a phase angle of 69.0756 degrees, an illuminated fraction of 0.6786 and a bright limb at
// position angle 285.0 degrees. At latitude 0 and hour angle 0 the parallactic angle is 0,
// so the angle from the zenith equals the position angle.
TEST(MoonPhaseGeometry, ReproducesMeeusExample48a) {
    const double epsilon = 23.440636 * kDegreesToRadians;
    const double alpha0 = 20.6579 * kDegreesToRadians;
    const double delta0 = 8.6964 * kDegreesToRadians;
    const double lambda0 = std::atan2(std::sin(alpha0) * std::cos(epsilon) + std::tan(delta0) * std::sin(epsilon),
                                      std::cos(alpha0)) *
                           kRadiansToDegrees;

    Vector3D moonEcliptic = Spherical(133.167265, -3.229126, 368410.0);
    Vector3D moonEquatorial = Spherical(134.6885, 13.7684, 368410.0);
    Vector3D sunEcliptic = Spherical(lambda0, 0.0, 1.0024977);
    Vector3D sunEquatorial = Spherical(20.6579, 8.6964, 1.0024977);

    EkMoon moon{EkPosition()};
    MoonPhase phase;
    moon.CalculatePhase(&moonEcliptic, &moonEquatorial, &sunEcliptic, &sunEquatorial, 0.0, &phase);
    EXPECT_NEAR(phase.phase_angle_, 69.0756, 0.001);
    EXPECT_NEAR(phase.phase_, 0.6786, 0.0001);
    EXPECT_DOUBLE_EQ(phase.parallactic_angle_, 0.0);
    EXPECT_NEAR(phase.zenith_angle_ * kRadiansToDegrees, 285.0, 0.1);
    EXPECT_TRUE(phase.waxing_);
    EXPECT_EQ(phase.moon_phase_type_, MoonPhaseType::WaxingGibbous);
}

TEST(MoonPhaseGeometry, NamedPhasesAtTheirBoundaries) {
    EkMoon moon{EkPosition(45.0, 0.0, 0.0, 0.0)};
    Vector3D sunEcliptic = Spherical(10.0, 0.0, 1.0);
    Vector3D sunEquatorial = Spherical(9.2, 3.9, 1.0);
    Vector3D moonEquatorial = Spherical(190.0, -4.0, 384400.0);
    MoonPhase phase;

    // Exactly opposite the sun: full, phase angle 0, and an elongation of pi counts as waxing.
    Vector3D sunAtZero(EkPolar(0.0, 0.0, 1.0));
    Vector3D opposite(EkPolar(kPi, 0.0, 384400.0));
    moon.CalculatePhase(&opposite, &moonEquatorial, &sunAtZero, &sunEquatorial, 1.0, &phase);
    EXPECT_NEAR(phase.phase_, 1.0, 1e-12);
    EXPECT_NEAR(phase.phase_angle_, 0.0, 1e-6);
    EXPECT_TRUE(phase.waxing_);
    EXPECT_EQ(phase.moon_phase_type_, MoonPhaseType::WaxingGibbous);

    // A fraction of exactly one half is gibbous. The moon is placed where the sun-moon-Earth
    // angle is exactly 90 degrees (distance = R·cos(elongation)).
    for (double elongation : {60.0, -60.0}) {
        const double moonLongitude = (10.0 + elongation) * kDegreesToRadians;
        const double cosPsi = std::cos(0.0) * std::cos(moonLongitude - 10.0 * kDegreesToRadians);
        Vector3D half(EkPolar(moonLongitude, 0.0, 1.0 * 149597870.0 * cosPsi));
        moon.CalculatePhase(&half, &moonEquatorial, &sunEcliptic, &sunEquatorial, 1.0, &phase);
        EXPECT_EQ(phase.phase_, 0.5);
        EXPECT_EQ(phase.moon_phase_type_,
                  elongation > 0 ? MoonPhaseType::WaxingGibbous : MoonPhaseType::WaningGibbous);
    }

    // Crescents on either side of the new moon.
    struct Case {
        double longitude;
        MoonPhaseType type;
        bool waxing;
    } cases[] = {{40.0, MoonPhaseType::WaxingCrescent, true}, {340.0, MoonPhaseType::WaningCrescent, false},
                 {120.0, MoonPhaseType::WaxingGibbous, true}, {250.0, MoonPhaseType::WaningGibbous, false}};
    for (const Case& c : cases) {
        Vector3D m = Spherical(c.longitude, 2.0, 384400.0);
        moon.CalculatePhase(&m, &moonEquatorial, &sunEcliptic, &sunEquatorial, 1.0, &phase);
        EXPECT_EQ(phase.moon_phase_type_, c.type) << c.longitude;
        EXPECT_EQ(phase.waxing_, c.waxing) << c.longitude;
    }
}

// Whatever the sun's direction and the hour angle, the bright limb's angle from the zenith
// stays in [0, 2 pi), also where chi - q passes 2 pi.
TEST(MoonPhaseGeometry, ZenithAngleStaysInOneTurn) {
    EkMoon moon{EkPosition(52.0, 13.0, 0.0, 0.0)};
    Vector3D moonEcliptic = Spherical(100.0, 1.0, 384400.0);
    Vector3D moonEquatorial = Spherical(101.0, 24.0, 384400.0);
    Vector3D sunEcliptic = Spherical(30.0, 0.0, 1.0);
    bool wrapped = false;
    for (int a = 0; a < 72; ++a) {
        for (int h = 0; h < 24; ++h) {
            Vector3D sunEquatorial = Spherical(101.0 + a * 5.0 + 0.5, 10.0, 1.0);
            MoonPhase phase;
            const double H = h * kTwoPi / 24.0;
            moon.CalculatePhase(&moonEcliptic, &moonEquatorial, &sunEcliptic, &sunEquatorial, H, &phase);
            ASSERT_GE(phase.zenith_angle_, 0.0);
            ASSERT_LT(phase.zenith_angle_, kTwoPi);
            wrapped = wrapped || (phase.parallactic_angle_ < 0.0 && phase.zenith_angle_ < 1.0);
        }
    }
    EXPECT_TRUE(wrapped);
}

// Apparent topocentric right ascension and declination against JPL Horizons (DE431, observer
// 29 N 81 W, 10 m, no refraction), 0h UT of the listed dates, every fifth year 1900-2095.
// Horizons holds delta T at its last known value (69.184 s) for dates after 2019, while our
// delta T follows the published prediction; rows from 2020 on use Horizons' value so that the
// comparison measures the lunar theory and the frame, not the delta T forecast.
// Tolerance: 5 arcseconds for every row, 2.5 arcseconds RMS (measured over all 7,305 rows:
// 1.0 to 1.7 arcseconds RMS, 4.5 worst).
TEST(MoonAccuracy, ApparentPositionAgainstHorizons) {
    struct Row {
        int year, month, day;
        double ra, dec;  // degrees
    };
    const Row rows[] = {
    {1900, 1, 1, 271.71623, -22.66471},
    {1905, 1, 5, 274.20957, -19.06538},
    {1910, 1, 9, 256.10801, -24.08298},
    {1915, 1, 13, 254.37595, -27.77559},
    {1920, 1, 17, 247.02709, -20.58939},
    {1925, 1, 20, 234.15267, -14.36805},
    {1930, 1, 24, 237.19113, -22.11140},
    {1935, 1, 28, 215.10116, -19.65650},
    {1940, 2, 1, 223.98425, -14.92776},
    {1945, 2, 4, 209.39966, -6.78256},
    {1950, 2, 8, 203.43049, -11.52191},
    {1955, 2, 12, 198.59967, -13.24862},
    {1960, 2, 16, 186.21902, -1.76326},
    {1965, 2, 19, 191.77194, -0.06710},
    {1970, 2, 23, 173.19774, 1.79384},
    {1975, 2, 27, 171.06393, -1.48379},
    {1980, 3, 2, 165.53613, 7.43401},
    {1985, 3, 6, 154.95402, 15.67376},
    {1990, 3, 10, 154.47447, 8.94207},
    {1995, 3, 14, 136.21980, 11.21843},
    {2000, 3, 17, 138.93293, 17.02614},
    {2005, 3, 21, 129.48760, 23.76689},
    {2010, 3, 25, 116.29497, 20.55113},
    {2015, 3, 29, 118.29287, 15.55144},
    {2020, 4, 1, 96.97014, 23.51650},
    {2025, 4, 5, 106.02152, 27.65994},
    {2030, 4, 9, 84.82981, 22.53553},
    {2035, 4, 13, 83.98482, 18.01380},
    {2040, 4, 16, 75.89694, 23.89753},
    {2045, 4, 20, 60.25427, 25.66086},
    {2050, 4, 24, 64.64785, 19.71018},
    {2055, 4, 28, 47.54414, 12.34924},
    {2060, 5, 1, 45.79519, 18.12160},
    {2065, 5, 5, 35.00053, 18.95530},
    {2070, 5, 9, 25.48836, 10.03201},
    {2075, 5, 13, 28.97755, 6.35289},
    {2080, 5, 16, 10.12302, 4.01704},
    {2085, 5, 20, 11.12622, 9.90966},
    {2090, 5, 24, 1.30298, -0.11555},
    {2095, 5, 28, 356.37105, -7.57759},
    };
    const EkPosition observer(29.0, -81.0, 10.0, 0.0);
    EkMoon moon(observer);
    double sumSquares = 0.0;
    double worst = 0.0;
    for (const Row& row : rows) {
        const EkDateTime date(row.year, row.month, row.day, 0, 0.0);
        const double mjd = date.ModifiedJulianDay();
        const double deltaT = row.year >= 2020 ? 69.184 / 86400.0 : date.DeltaT();
        moon.CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT, true);
        const double gast = moon.CalculateApparentSiderealTime(mjd);
        Vector3D equatorial = moon.equatorial_;
        double hourAngle = 0.0, declination = 0.0, semidiameter = 0.0;
        moon.EquatorialToTopocentricCoordinates(gast, &equatorial, &hourAngle, &declination, &semidiameter);
        const double ra = gast * 15.0 + observer.longitude_ - hourAngle * kRadiansToDegrees;
        const double error = SeparationArcseconds(ra, declination * kRadiansToDegrees, row.ra, row.dec);
        EXPECT_LT(error, 5.0) << row.year << "-" << row.month << "-" << row.day;
        sumSquares += error * error;
        worst = std::max(worst, error);
    }
    const double rms = std::sqrt(sumSquares / std::size(rows));
    EXPECT_LT(rms, 2.5);
    RecordProperty("rms_arcsec", std::to_string(rms));
    RecordProperty("worst_arcsec", std::to_string(worst));
}

// Rise and set (upper limb on the horizon) against times derived from JPL Horizons' 5-minute
// tables of 2018 December 2-3: the instant at which Horizons' refracted elevation of the centre
// reaches minus the semidiameter (0.255 degrees), interpolated between samples. The two
// refraction models differ by about 0.08 degrees at the horizon (some 20 s here).
// Tolerance: one minute.
TEST(MoonEvents, RiseAndSetAgainstHorizons) {
    struct Case {
        double latitude, longitude;
        int day;                  // of 2018 December; the window starts at 0h UT
        double riseHour, setHour;  // UT, decimal hours
    };
    auto hours = [](int h, int m, int s) { return h + m / 60.0 + s / 3600.0; };
    const Case cases[] = {
        {15.0, 75.0, 2, hours(21, 28, 9), hours(9, 1, 9)},
        {15.0, 75.0, 3, hours(22, 21, 19), hours(9, 43, 29)},
        {29.0, -81.0, 2, hours(7, 20, 44), hours(19, 41, 20)},
        {29.0, -81.0, 3, hours(8, 20, 19), hours(20, 17, 45)},
        {-30.0, 150.0, 2, hours(16, 13, 12), hours(3, 47, 3)},
        {-30.0, 150.0, 3, hours(16, 49, 0), hours(4, 47, 21)},
    };
    for (const Case& c : cases) {
        EkMoon moon(EkPosition(c.latitude, c.longitude, 10.0, 0.0));
        const EkDateTime midnight(2018, 12, c.day, 0, 0.0);
        const double mjd0 = midnight.ModifiedJulianDay();
        double rise = 0.0, set = 0.0;
        moon.FindEvents(kRiseSet, mjd0, midnight.DeltaT(), &rise, &set);
        EXPECT_NEAR((rise - mjd0) * 1440.0, c.riseHour * 60.0, 1.0) << c.latitude << " " << c.day;
        EXPECT_NEAR((set - mjd0) * 1440.0, c.setHour * 60.0, 1.0) << c.latitude << " " << c.day;
    }
}
