// Observer and body positions: observer terms, refraction and dip, horizon frame, the chain.
#include <gtest/gtest.h>

#include <cmath>

#include "core/astro/EkDateTime.h"
#include "core/astro/EkMath.h"
#include "core/astro/EkStar.h"
#include "core/astro/EkSun.h"

using namespace ephemeris;

TEST(EkPosition, GeocentricTerms) {
    const EkPosition equator;
    EXPECT_DOUBLE_EQ(equator.rho_, 1.0);
    EXPECT_DOUBLE_EQ(equator.rho_cos_phi_, 1.0);
    EXPECT_DOUBLE_EQ(equator.rho_sin_phi_, 0.0);

    const EkPosition pole(90, 0, 0, 0);
    EXPECT_NEAR(pole.rho_cos_phi_, 0.0, 1e-12);
    EXPECT_NEAR(pole.rho_sin_phi_, 0.99664719, 1e-12);

    // Meeus example 11.a: Palomar, 33 21' 22" N, 1706 m: rho sin phi' = 0.546861, rho cos phi' = 0.836339.
    const EkPosition palomar(33.0 + 21.0 / 60 + 22.0 / 3600, -116.8625, 1706, 0);
    EXPECT_NEAR(palomar.rho_sin_phi_, 0.546861, 1e-6);
    EXPECT_NEAR(palomar.rho_cos_phi_, 0.836339, 1e-6);
    EXPECT_NEAR(palomar.rho_, std::hypot(0.546861, 0.836339), 1e-6);
}

TEST(EkPlanet, RefractionAndDip) {
    EkSun sun(EkPosition(45, 0, 0, 0));
    EXPECT_DOUBLE_EQ(sun.refraction_scale_, 0.01642596030436377);

    EXPECT_NEAR(sun.RefractionTrue(0.0), 0.4761, 5e-5);
    EXPECT_NEAR(sun.RefractionTrue(90.0), 0.0, 1e-9);
    EXPECT_EQ(sun.RefractionTrue(-3.64), 0.0);
    EXPECT_EQ(sun.RefractionTrue(-10.0), 0.0);
    // The taper joins the formula at -3.54 and falls to 0 at -3.64.
    EXPECT_NEAR(sun.RefractionTrue(-3.54 + 1e-9), sun.RefractionTrue(-3.54), 1e-6);
    EXPECT_NEAR(sun.RefractionTrue(-3.59), 0.5 * sun.RefractionTrue(-3.54), 2e-4);

    EXPECT_NEAR(sun.RefractionApparent(0.0, 0), 0.5663, 5e-5);
    // Below the horizon the polynomial starts at 34.341' (a small step against Bennett's 34.479').
    EXPECT_NEAR(sun.RefractionApparent(-1e-9, 0), 34.341 * sun.refraction_scale_, 1e-6);
    EXPECT_NEAR(sun.RefractionApparent(-3.21783 + 1e-9, 0), 19.301155 * sun.refraction_scale_, 1e-4);
    EXPECT_EQ(sun.RefractionApparent(-3.31783, 0), 0.0);
    EXPECT_EQ(sun.RefractionApparent(-5.0, 0), 0.0);
    // Refraction falls with elevation: about 1' / tan(h) high in the sky.
    EXPECT_NEAR(sun.RefractionApparent(45.0, 0) * 60.0, 0.99, 0.02);

    EXPECT_NEAR(sun.ApparentToTrueElevation(0.0, 0, 100), -(0.35333 + 0.5663), 1e-4);
    EXPECT_NEAR(sun.ApparentToTrueElevation(0.0, 0, 0), -0.5663, 1e-4);
    EXPECT_EQ(sun.ApparentToTrueElevation(-1.0, 0, 100), -1.0);
    EXPECT_NEAR(sun.ApparentToTrueElevation(-0.2, 0, 100), -0.2 - sun.RefractionApparent(-0.2, 0), 1e-12);
    EXPECT_NEAR(sun.ApparentToTrueElevation(10.0, 0, 0), 10.0 - sun.RefractionApparent(10.0, 0), 1e-12);

    EXPECT_LE(sun.TrueToApparentElevation(90.0, 0, 0), 90.0);
    EXPECT_LE(sun.TrueToApparentElevation(89.9999999, 0, 0), 90.0);
    EXPECT_NEAR(sun.TrueToApparentElevation(90.0, 0, 0), 90.0, 1e-9);
    EXPECT_NEAR(sun.TrueToApparentElevation(0.0, 0, 0), 0.4761, 5e-5);
}

TEST(EkPlanet, HorizonFrameConventions) {
    EkSun sun(EkPosition(45, 0, 0, 0));
    // On the meridian: south of the zenith 180, north of it 360 (not 0).
    EXPECT_DOUBLE_EQ(sun.TopocentricToHorizontalCoordinates(0.0, 10 * kDegreesToRadians, 1).azimuth_, 180.0);
    EXPECT_DOUBLE_EQ(sun.TopocentricToHorizontalCoordinates(0.0, 60 * kDegreesToRadians, 1).azimuth_, 360.0);
    EXPECT_NEAR(sun.TopocentricToHorizontalCoordinates(0.0, 10 * kDegreesToRadians, 1).elevation_, 55.0, 1e-12);
    // Six hours west of the meridian the body is in the west half.
    const EkPolar west = sun.TopocentricToHorizontalCoordinates(kPi / 2, 0.0, 2.5);
    EXPECT_NEAR(west.azimuth_, 270.0, 1e-12);
    EXPECT_NEAR(west.elevation_, 0.0, 1e-12);
    EXPECT_EQ(west.distance_, 2.5);

    sun.horizontal_.elevation_ = 45.0;
    EXPECT_NEAR(sun.ShadowRatio(), 1.0, 1e-12);
    sun.horizontal_.elevation_ = 0.0;
    EXPECT_FALSE(std::isfinite(sun.ShadowRatio()));
}

TEST(EkPlanet, NutationOfMeeusExample22a) {
    // 1987 April 10, 0h TD: delta psi -3.788", delta epsilon +9.443", mean obliquity 23 26' 27.407".
    EkSun sun{EkPosition()};
    const double T = (EkDateTime(1987, 4, 10, 0, 0).ModifiedJulianDay() - kMjdJ2000) / kDaysPerJulianCentury;
    sun.EclipticToEquatorialMatrix(T);
    sun.NutationMatrix(T);
    EXPECT_NEAR(sun.nutation_longitude_ * kArcsecondsPerRadian, -3.788, 0.5);
    EXPECT_NEAR(sun.nutation_obliquity_ * kArcsecondsPerRadian, 9.443, 0.5);
    EXPECT_NEAR(sun.obliquity_ * kRadiansToDegrees, 23.0 + 26.0 / 60 + 27.407 / 3600, 0.001 / 3600);
    // The apparent sidereal time of example 12.a: 13h10m46.1351s.
    const double mjd = EkDateTime(1987, 4, 10, 0, 0).ModifiedJulianDay();
    EXPECT_NEAR(sun.CalculateApparentSiderealTime(mjd) * 3600.0, 13 * 3600 + 10 * 60 + 46.1351, 0.05);
}

TEST(EkPlanet, FullCalculationIsRepeatableAndConsistent) {
    EkSun sun(EkPosition(48.2, 16.4, 200, 30));
    const double mjd = EkDateTime(2024, 6, 21, 9, 15).ModifiedJulianDay();
    const double dT = 69.0 / 86400.0;
    const double e1 = sun.CalculateEclipticEquatorialAndHorizontalPositions(mjd, dT, true);
    const EkPolar h1 = sun.horizontal_;
    const double ha1 = sun.hour_angle_, sd1 = sun.semidiameter_;
    const double e2 = sun.CalculateEclipticEquatorialAndHorizontalPositions(mjd, dT, true);
    EXPECT_EQ(e1, e2);
    EXPECT_EQ(h1.azimuth_, sun.horizontal_.azimuth_);
    EXPECT_EQ(h1.distance_, sun.horizontal_.distance_);
    EXPECT_EQ(ha1, sun.hour_angle_);
    EXPECT_EQ(sd1, sun.semidiameter_);
    EXPECT_EQ(e1, sun.horizontal_.elevation_);
    EXPECT_GE(sun.hour_angle_, 0.0);
    EXPECT_LT(sun.hour_angle_, 2 * kPi);

    // Low and high precision agree to about an arcminute.
    sun.CalculateEclipticEquatorialAndHorizontalPositions(mjd, dT, false);
    EXPECT_NEAR(sun.horizontal_.azimuth_, h1.azimuth_, 0.03);
    EXPECT_NEAR(sun.horizontal_.elevation_, e1, 0.03);

    // Going back from the horizon gives the equatorial direction and hour angle again.
    sun.CalculateEclipticEquatorialAndHorizontalPositions(mjd, dT, true);
    const double trueEl = sun.horizontal_.elevation_ - sun.RefractionTrue(e1 - 0.01);  // near enough
    Vector3D back = sun.HorizontalToEquatorialPosition(mjd, dT, sun.horizontal_.azimuth_, trueEl);
    Vector3D eq = sun.equatorial_;
    // Topocentric vs geocentric (parallax 9") and the approximate refraction: within 20".
    EXPECT_NEAR(AngleDifference(back[phi] * kRadiansToDegrees, eq[phi] * kRadiansToDegrees) * 3600.0, 0.0, 20.0);
    EXPECT_NEAR((back[theta] - eq[theta]) * kArcsecondsPerRadian, 0.0, 20.0);
    EXPECT_NEAR(sun.LocalHourAngle(eq[phi], mjd, dT), sun.hour_angle_, 1e-12);
}

TEST(EkPlanet, StarTakesOnlyRefractionAndNutation) {
    // A star on the celestial equator at the local sidereal time transits due south at 90 - lat.
    const EkPosition observer(40, 0, 0, 0);
    const double mjd = EkDateTime(2021, 9, 1, 0, 0).ModifiedJulianDay();
    EkStar probe(observer, 0, 0);
    probe.GetEquatorialPosition(mjd, 0, true);
    const double ra = probe.CalculateApparentSiderealTime(mjd) * kHoursToRadians;
    EkStar star(observer, ra, 0.0);
    const double el = star.CalculateEclipticEquatorialAndHorizontalPositions(mjd, 0, true);
    EXPECT_EQ(star.semidiameter_, 0.0);
    EXPECT_EQ(star.ecliptic_[r], 0.0);
    EXPECT_NEAR(star.equatorial_[r], 1.0, 1e-15);
    // Nutation moves the star by up to ~20" from the J2000 place: elevation 50 deg plus refraction.
    EXPECT_NEAR(el, 50.0 + star.RefractionTrue(50.0), 0.01);
    EXPECT_NEAR(AngleDifference(star.horizontal_.azimuth_, 180.0), 0.0, 0.02);

    star.SetEquatorialPosition(ra, 60 * kDegreesToRadians);
    EXPECT_EQ(star.dec_, 60 * kDegreesToRadians);
    star.CalculateEclipticEquatorialAndHorizontalPositions(mjd, 0, true);
    EXPECT_NEAR(AngleDifference(star.horizontal_.azimuth_, 0.0), 0.0, 0.02);
}
