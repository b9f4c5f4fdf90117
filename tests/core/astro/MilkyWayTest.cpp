// Galactic centre: rise and set, visibility inside the night, orientation of the band.
#include <gtest/gtest.h>

#include <cmath>

#include "core/astro/EkDateTime.h"
#include "core/astro/EkMath.h"
#include "core/astro/EkMilkyWay.h"
#include "core/astro/EkMilkyWayPosition.h"
#include "core/astro/EkStar.h"

using namespace ephemeris;

namespace {

constexpr double kDeltaT = 69.0 / 86400.0;

double MjdOf(int year, int month, int day, int hour = 0, double minute = 0) {
    return EkDateTime(year, month, day, hour, minute).ModifiedJulianDay();
}

// A galactic centre whose rise and set are given, to drive the night rules.
class ScriptedMilkyWay : public EkMilkyWay {
public:
    ScriptedMilkyWay(double rise, double set) : EkMilkyWay(EkPosition(-30, 20, 0, 0)), rise_(rise), set_(set) {}
    void FindEvents(SearchEvent, double, double, double* rise, double* set) override {
        *rise = rise_;
        *set = set_;
    }

private:
    double rise_, set_;
};

}  // namespace

TEST(EkMilkyWay, FixedPointThresholdAndPosition) {
    EkMilkyWay gc(EkPosition(-30, 20, 0, 0));
    EXPECT_EQ(gc.CalculateSinPi(1.0), 0.0);
    EXPECT_EQ(gc.CalculateSemidiameterAtUnitDistance(0, 1), 0.0);
    EXPECT_NEAR(std::asin(gc.GetSinH(0, kUpperLimb, 1.0)) * kRadiansToDegrees, -0.566, 0.001);
    // J2000 place plus nutation only: within 20 arcseconds of (266.40, -28.94).
    Vector3D eq = gc.GetEquatorialPosition(MjdOf(2024, 7, 1), kDeltaT, false);
    EXPECT_NEAR(eq[phi] * kRadiansToDegrees, 266.40, 20.0 / 3600);
    EXPECT_NEAR(eq[theta] * kRadiansToDegrees, -28.94, 20.0 / 3600);
    EXPECT_EQ(gc.ecliptic_[r], 0.0);
    // The same point as a star gives the same sky position.
    EkStar star(EkPosition(-30, 20, 0, 0), 266.40 * kDegreesToRadians, -28.94 * kDegreesToRadians);
    const double mjd = MjdOf(2024, 7, 1, 21, 0);
    EXPECT_EQ(gc.CalculateEclipticEquatorialAndHorizontalPositions(mjd, kDeltaT, true),
              star.CalculateEclipticEquatorialAndHorizontalPositions(mjd, kDeltaT, true));
    EXPECT_EQ(gc.horizontal_.azimuth_, star.horizontal_.azimuth_);
    EXPECT_TRUE(gc.values_.empty());
}

TEST(EkMilkyWay, RiseSetAndNightWindowAtRealPlaces) {
    // At 65N the centre culminates near -3.9 degrees: it never rises and is never visible.
    EkMilkyWay north(EkPosition(65, 25, 0, 0));
    const double dusk = MjdOf(2024, 1, 10, 16, 0);
    const double dawn = dusk + 14.0 / 24.0;
    double rise, set, from, to;
    north.FindRiseSet(dusk, kDeltaT, dawn, dusk, &rise, &set, &from, &to);
    EXPECT_EQ(rise, kAlwaysBelow);
    EXPECT_EQ(set, kAlwaysBelow);
    EXPECT_EQ(from, kAlwaysBelow);
    EXPECT_EQ(to, kAlwaysBelow);

    // At 70S it never sets: visible from dusk to dawn.
    EkMilkyWay south(EkPosition(-70, 0, 0, 0));
    south.FindRiseSet(dusk, kDeltaT, dawn, dusk, &rise, &set, &from, &to);
    EXPECT_EQ(rise, kAlwaysAbove);
    EXPECT_EQ(from, dusk);
    EXPECT_EQ(to, dawn);

    // At 30S in September the centre is high at dusk and sets after midnight: from dusk to its set.
    EkMilkyWay mid(EkPosition(-30, 20, 0, 0));
    const double septDusk = MjdOf(2024, 9, 1, 17, 30);
    const double septDawn = septDusk + 10.0 / 24.0;
    mid.FindRiseSet(septDusk, kDeltaT, septDawn, septDusk, &rise, &set, &from, &to);
    ASSERT_TRUE(IsEventInstant(rise) && IsEventInstant(set));
    EXPECT_EQ(rise, septDusk);  // up at the start of the night
    EXPECT_GT(set, septDusk);
    EXPECT_LT(set, septDawn);
    EXPECT_EQ(from, septDusk);
    EXPECT_EQ(to, set);
    mid.CalculateEclipticEquatorialAndHorizontalPositions(set, kDeltaT, true);
    // Quadratic interpolation over two-hour windows: within a few tenths of a minute.
    EXPECT_NEAR(mid.horizontal_.elevation_, -0.566 + mid.RefractionTrue(-0.566), 0.1);

    // In March it rises after midnight and is still up at dawn: from its rise to dawn.
    const double marchDusk = MjdOf(2024, 3, 1, 17, 0);
    const double marchDawn = marchDusk + 11.0 / 24.0;
    mid.FindRiseSet(marchDusk, kDeltaT, marchDawn, marchDusk, &rise, &set, &from, &to);
    ASSERT_TRUE(IsEventInstant(rise));
    EXPECT_GT(rise, marchDusk);
    EXPECT_LT(rise, marchDawn);
    EXPECT_EQ(from, rise);
    EXPECT_EQ(to, marchDawn);
}

TEST(EkMilkyWay, NightRules) {
    const double dusk = 60000.75, dawn = 60001.20;
    struct Case {
        double rise, set, dawn, dusk, from, to;
    } cases[] = {
        {60000.80, 60001.30, -2, dusk, -4, -4},         // no astronomical night
        {60000.80, 60001.30, dawn, -2, -4, -4},
        {60000.80, 60001.30, dawn, -3, -4, -4},         // twilight all night
        {60000.80, 60001.30, -3, dusk, -4, -4},
        {-4, -4, dawn, dusk, -4, -4},                   // never rises
        {-3, -3, dawn, dusk, dusk, dawn},               // circumpolar
        {60001.40, 60000.83, dawn, dusk, dusk, 60000.83},  // up at dusk, sets at 20:00
        {60000.96, 60001.45, dawn, dusk, 60000.96, dawn},  // rises at 23:00, sets after dawn
        {60000.85, 60001.05, dawn, dusk, 60000.85, 60001.05},
        {60001.30, 60001.70, dawn, dusk, -4, -4},       // rises after dawn
        {60001.10, 60001.70, dawn, dusk, 60001.10, dawn},
        // Missing set: it rose during the night and stays up past dawn.
        {60000.96, -2, dawn, dusk, 60000.96, dawn},
        {60001.30, -2, dawn, dusk, -4, -4},
        // Missing rise: it was up at dusk and sets.
        {-2, 60000.90, dawn, dusk, dusk, 60000.90},
        {-2, 60001.50, dawn, dusk, dusk, dawn},
    };
    for (const auto& c : cases) {
        double from = 0, to = 0;
        EkMilkyWay::FindVisibleFromTo(c.rise, c.set, c.dawn, c.dusk, &from, &to);
        EXPECT_EQ(from, c.from) << c.rise << " " << c.set << " " << c.dawn << " " << c.dusk;
        EXPECT_EQ(to, c.to) << c.rise << " " << c.set << " " << c.dawn << " " << c.dusk;
    }
}

TEST(EkMilkyWay, AlreadyUpRuleNeedsAnInstantOfSetting) {
    const double dusk = 60000.75, dawn = 60001.20;
    double rise, set, from, to;
    // Rises during the night and no set in the window: it is not up at dusk.
    ScriptedMilkyWay risesOnly(60001.00, kNoEvent);
    risesOnly.FindRiseSet(dusk, 0, dawn, dusk, &rise, &set, &from, &to);
    EXPECT_EQ(rise, 60001.00);
    EXPECT_EQ(set, kNoEvent);
    EXPECT_EQ(from, 60001.00);
    EXPECT_EQ(to, dawn);
    // Sets before it rises: up at dusk.
    ScriptedMilkyWay setsFirst(60001.60, 60000.90);
    setsFirst.FindRiseSet(dusk, 0, dawn, dusk, &rise, &set, &from, &to);
    EXPECT_EQ(rise, dusk);
    EXPECT_EQ(from, dusk);
    EXPECT_EQ(to, 60000.90);
    // Sets without rising again: up at dusk as well.
    ScriptedMilkyWay setsOnly(kNoEvent, 60000.90);
    setsOnly.FindRiseSet(dusk, 0, dawn, dusk, &rise, &set, &from, &to);
    EXPECT_EQ(rise, dusk);
    EXPECT_EQ(from, dusk);
    EXPECT_EQ(to, 60000.90);
    // Rises only after dawn (and sets later): not visible.
    ScriptedMilkyWay afterDawn(60001.30, 60001.90);
    afterDawn.FindRiseSet(dusk, 0, dawn, dusk, &rise, &set, &from, &to);
    EXPECT_EQ(rise, kAlwaysBelow);
    EXPECT_EQ(from, kAlwaysBelow);
}

TEST(EkMilkyWay, BandOrientation) {
    EkMilkyWay gc(EkPosition(-30, 20, 0, 0));
    const double mjd = MjdOf(2024, 5, 10, 23, 0);
    Vector3D gcVec, east;
    double maxAngle = 0, maxAz = 0, gcAngle = 0;
    const double diff = gc.CalculateMilkyWayPosition(mjd, kDeltaT, &gcVec, &east, &maxAngle, &maxAz, &gcAngle);

    // The centre's horizontal position is the body's, and gc_ is its unit vector.
    EkMilkyWay ref(EkPosition(-30, 20, 0, 0));
    ref.CalculateEclipticEquatorialAndHorizontalPositions(mjd, kDeltaT, true);
    EXPECT_NEAR(gc.horizontal_.azimuth_, ref.horizontal_.azimuth_, 1e-9);
    EXPECT_NEAR(gc.horizontal_.elevation_, ref.horizontal_.elevation_, 1e-9);
    EXPECT_NEAR(gc.hour_angle_, ref.hour_angle_, 1e-12);
    EXPECT_NEAR(gcVec[theta] * kRadiansToDegrees, ref.horizontal_.elevation_, 1e-9);
    EXPECT_NEAR(gcVec[phi] * kRadiansToDegrees, ref.horizontal_.azimuth_, 1e-9);

    // The tilt is the absolute apparent elevation of the north galactic pole.
    EkStar pole(EkPosition(-30, 20, 0, 0), 192.85 * kDegreesToRadians, 27.13 * kDegreesToRadians);
    const double poleEl = pole.CalculateEclipticEquatorialAndHorizontalPositions(mjd, kDeltaT, true);
    EXPECT_NEAR(maxAngle, std::fabs(poleEl) * kDegreesToRadians, 1e-9);
    EXPECT_EQ(std::fabs(gcAngle), maxAngle);
    EXPECT_EQ(gcAngle < 0, diff < 0);

    // east_ is perpendicular to the centre; the band's highest point has the stated azimuth.
    EXPECT_NEAR(gcVec[x] * east[x] + gcVec[y] * east[y] + gcVec[z] * east[z], 0.0, 1e-12);
    double bestZ = -2, bestAz = 0;
    for (int i = 0; i < 36000; ++i) {
        const double t = i * kTwoPi / 36000;
        const Vector3D p(gcVec[x] * std::cos(t) + east[x] * std::sin(t), gcVec[y] * std::cos(t) + east[y] * std::sin(t),
                         gcVec[z] * std::cos(t) + east[z] * std::sin(t));
        if (p[z] > bestZ) {
            bestZ = p[z];
            bestAz = p[phi];
        }
    }
    EXPECT_NEAR(AngleDifference(maxAz * kRadiansToDegrees, bestAz * kRadiansToDegrees), 0.0, 0.02);
    EXPECT_GE(maxAz, 0.0);
    EXPECT_LT(maxAz, kTwoPi);
    EXPECT_GE(diff, -180.0);
    EXPECT_LT(diff, 180.0);

    // With the galactic pole near the horizon the band stands upright: the tilt is near 0.
    double lowest = 10;
    for (int hour = 0; hour < 24; ++hour) {
        gc.CalculateMilkyWayPosition(MjdOf(2024, 5, 10, hour, 0), kDeltaT, &gcVec, &east, &maxAngle, &maxAz, &gcAngle);
        lowest = std::min(lowest, maxAngle);
    }
    EXPECT_LT(lowest, 4.0 * kDegreesToRadians);
}
