// Geodesy against published values: Vincenty's own test lines (1975) for the inverse and direct
// formulas, and GeographicLib (Karney's algorithms, accurate to nanometres) as the reference for
// distances, azimuths, destination points and local elevations on WGS84.
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/LocalCartesian.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "core/geo/GeodeticCalculator.h"
#include "core/geo/LocationUtils.h"
#include "core/geo/Vincenty.h"

using namespace skyvela;
using platform::LocationCoordinate2D;

namespace {

constexpr double kDeg = M_PI / 180.0;
double dms(double d, double m, double s) { return (std::fabs(d) + m / 60.0 + s / 3600.0) * (d < 0 ? -1 : 1); }

struct VincentyLine {
    const char* name;
    double a, invF;
    double phi1, phi2, L;   // degrees
    double s;               // metres
    double alpha1, alpha2;  // degrees; alpha2 is the forward azimuth at the second point
};

const double kBesselA = 6377397.155, kBesselInvF = 299.1528128;
const double kIntlA = 6378388.0, kIntlInvF = 297.0;

// Vincenty, Survey Review XXIII (176), 1975, test lines (a) to (e).
const VincentyLine kLines[] = {
    {"a", kBesselA, kBesselInvF, dms(55, 45, 0), -dms(33, 26, 0), dms(108, 13, 0), 14110526.170,
     dms(96, 36, 8.79960), dms(137, 52, 22.01454)},
    {"b", kIntlA, kIntlInvF, dms(37, 19, 54.95367), dms(26, 7, 42.83946), dms(41, 28, 35.50729), 4085966.703,
     dms(95, 27, 59.63089), dms(118, 5, 58.96161)},
    {"c", kIntlA, kIntlInvF, dms(35, 16, 11.24862), dms(67, 22, 14.77638), dms(137, 47, 28.31435), 8084823.839,
     dms(15, 44, 23.74850), dms(144, 55, 39.92147)},
    {"d", kIntlA, kIntlInvF, dms(1, 0, 0), -dms(0, 59, 53.83076), dms(179, 17, 48.02997), 19960000.000,
     dms(89, 0, 0), dms(91, 0, 6.11733)},
    {"e", kIntlA, kIntlInvF, dms(1, 0, 0), dms(1, 1, 15.18952), dms(179, 46, 17.84244), 19780006.558,
     dms(4, 59, 59.99995), dms(174, 59, 59.88481)},
};

}  // namespace

// Distances within 1 mm of the published lines; azimuths within 1e-5" for lines (a) to (c), and
// within 2e-3" for the nearly antipodal (d) and (e), whose published azimuths carry that error
// (GeographicLib agrees with this code there).
TEST(Geodesy, VincentyInverseReproducesPublishedLines) {
    for (const auto& l : kLines) {
        SCOPED_TRACE(l.name);
        const auto r = vincenty::inverse(l.a, 1.0 / l.invF, l.phi1 * kDeg, 0.0, l.phi2 * kDeg, l.L * kDeg);
        if (!r.converged) {
            // Only the nearly antipodal lines may run out of rounds; then the azimuths fall back to
            // the meridian and the distance is the last round's.
            EXPECT_TRUE(l.name[0] == 'd' || l.name[0] == 'e');
            EXPECT_NEAR(r.distance, l.s, 1.0);
            continue;
        }
        EXPECT_NEAR(r.distance, l.s, 1e-3);
        const double tolerance = (l.name[0] == 'd' || l.name[0] == 'e' ? 2e-3 : 1e-5) / 3600.0;
        EXPECT_NEAR(r.startAzimuth / kDeg, l.alpha1, tolerance);
        EXPECT_NEAR(r.endAzimuth / kDeg - 180.0, l.alpha2, tolerance);
    }
}

TEST(Geodesy, VincentyDirectReachesPublishedEndPoints) {
    for (const auto& l : kLines) {
        SCOPED_TRACE(l.name);
        const double f = 1.0 / l.invF;
        const auto r = vincenty::direct(l.a, l.a * (1.0 - f), f, l.phi1 * kDeg, 0.0, l.alpha1 * kDeg, l.s);
        ASSERT_TRUE(r.converged);
        EXPECT_NEAR(r.latitude / kDeg, l.phi2, 1e-4 / 3600.0);
        EXPECT_NEAR(r.longitude / kDeg, l.L, 1e-4 / 3600.0);
    }
}

// Public curves at sea level against GeographicLib on WGS84: the distance is kept in single
// precision (relative 1e-7), azimuths within 1e-7 degree.
TEST(Geodesy, CurveMatchesGeographicLib) {
    const auto& wgs = GeographicLib::Geodesic::WGS84();
    const GeodeticCalculator calc;
    const struct { double lat1, lon1, lat2, lon2; } cases[] = {
        {41.38506, 2.17340, 41.40363, 2.17436},     // 2 km, nearly north
        {46.5, 7.9, 46.55, 8.05},                   // alpine 12 km
        {51.4778, -0.0015, 40.7128, -74.0060},      // transatlantic
        {-33.8688, 151.2093, 35.6762, 139.6503},    // across the equator
        {64.1466, -21.9426, -54.8019, -68.3030},    // pole to pole-ish
        {10.0, 179.5, 10.5, -179.5},                // across the date line
        {0.0, 0.0, 0.0, 90.0},                      // along the equator
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat1 << "," << c.lon1 << " -> " << c.lat2 << "," << c.lon2);
        double s, azi1, azi2;
        wgs.Inverse(c.lat1, c.lon1, c.lat2, c.lon2, s, azi1, azi2);
        const auto curve = calc.geodeticCurveBetweenSource({c.lat1, c.lon1}, 0.0, {c.lat2, c.lon2}, 0.0);
        EXPECT_NEAR(curve.distance(), s, s * 1e-7);
        EXPECT_NEAR(curve.startAzimuth(), std::fmod(azi1 + 360.0, 360.0), 1e-7);
        EXPECT_NEAR(curve.endAzimuth(), std::fmod(azi2 + 180.0, 360.0), 1e-7);
    }
}

// 20000 random pairs (fixed seed) against GeographicLib: every converged curve within the single
// precision of its distance (1 mm before rounding to single precision) and 1e-6 degree of azimuth; the few that run out of rounds are nearly
// antipodal and still give a finite distance within 0.1 %. Prints RMS and worst errors.
TEST(Geodesy, RandomCurvesMatchGeographicLib) {
    const auto& wgs = GeographicLib::Geodesic::WGS84();
    const GeodeticCalculator calc;
    std::mt19937_64 rng(20250101);
    std::uniform_real_distribution<double> lat(-90.0, 90.0), lon(-180.0, 180.0);
    double sumSq = 0.0, worst = 0.0, worstAzimuth = 0.0, worstMetres = 0.0;
    int converged = 0;
    for (int i = 0; i < 20000; ++i) {
        const double lat1 = lat(rng), lon1 = lon(rng), lat2 = lat(rng), lon2 = lon(rng);
        double s, azi1, azi2;
        wgs.Inverse(lat1, lon1, lat2, lon2, s, azi1, azi2);
        const auto curve = calc.geodeticCurveBetweenSource({lat1, lon1}, 0.0, {lat2, lon2}, 0.0);
        ASSERT_TRUE(std::isfinite(curve.distance()));
        const auto raw = vincenty::inverse(6378137.0, GeodeticCalculator::kFlattening, lat1 * kDeg, lon1 * kDeg,
                                           lat2 * kDeg, lon2 * kDeg);
        if (!raw.converged) {
            EXPECT_NEAR(curve.distance(), s, s * 1e-3);
            continue;
        }
        ++converged;
        worstMetres = std::max(worstMetres, std::fabs(raw.distance - s));  // before single precision
        EXPECT_LT(std::fabs(raw.distance - s), 1e-3);
        const double relative = (curve.distance() - s) / s;
        sumSq += relative * relative;
        worst = std::max(worst, std::fabs(relative));
        const double da = std::fabs(std::remainder(curve.startAzimuth() - azi1, 360.0));
        worstAzimuth = std::max(worstAzimuth, da);
        EXPECT_LT(std::fabs(relative), 1e-7);
        EXPECT_LT(da, 1e-6);
    }
    EXPECT_GT(converged, 19900);
    std::printf("random curves: %d converged; stored distance RMS %.2e worst %.2e (relative); double distance "
                "worst %.2e m; azimuth worst %.2e deg\n",
                converged, std::sqrt(sumSq / converged), worst, worstMetres, worstAzimuth);
}

// The apparent elevation is the geometric one (GeographicLib's local frame at the observer) lifted
// by refraction of 1/7 over half the central angle (here on a mean sphere, so the tolerance allows
// 0.3 % of the refraction term for the radius of curvature in the line's azimuth, plus 1e-5 degree).
TEST(Geodesy, ApparentElevationFollowsLocalFrame) {
    const GeodeticCalculator calc;
    const struct { double lat1, lon1, h1, lat2, lon2, h2; } cases[] = {
        {46.0, 7.0, 500.0, 46.08, 7.05, 2500.0},   // a summit 10 km away
        {46.0, 7.0, 2000.0, 45.9, 6.9, 400.0},     // looking down
        {-20.0, 30.0, 0.0, -19.5, 30.2, 3000.0},   // 60 km
        {0.0, 10.0, 10.0, 0.0, 10.05, 10.0},       // level, along the equator
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat2 << "," << c.lon2);
        GeographicLib::LocalCartesian frame(c.lat1, c.lon1, c.h1);
        double x, y, z;
        frame.Forward(c.lat2, c.lon2, c.h2, x, y, z);
        const double geometric = std::atan2(z, std::hypot(x, y)) / kDeg;
        double s12;
        GeographicLib::Geodesic::WGS84().Inverse(c.lat1, c.lon1, c.lat2, c.lon2, s12);
        const double refraction = s12 / (14.0 * 6371000.0) / kDeg;
        const auto curve = calc.geodeticCurveBetweenSource({c.lat1, c.lon1}, c.h1, {c.lat2, c.lon2}, c.h2);
        EXPECT_NEAR(curve.apparentElevation(), geometric + refraction, 1e-5 + 0.003 * refraction);
    }
}

// Along a meridian the iteration never settles (no longitude difference); the azimuths are then
// north or south, and the elevation is computed in both directions alike.
TEST(Geodesy, MeridianLinesAndIdenticalPoints) {
    const GeodeticCalculator calc;
    const auto north = calc.geodeticCurveBetweenSource({0.0, 20.0}, 0.0, {0.09, 20.0}, 1000.0);
    const auto south = calc.geodeticCurveBetweenSource({0.0, 20.0}, 0.0, {-0.09, 20.0}, 1000.0);
    EXPECT_DOUBLE_EQ(north.startAzimuth(), 0.0);
    EXPECT_DOUBLE_EQ(north.endAzimuth(), 180.0);
    EXPECT_DOUBLE_EQ(south.startAzimuth(), 180.0);
    EXPECT_DOUBLE_EQ(south.endAzimuth(), 0.0);
    EXPECT_GT(north.apparentElevation(), 5.0);  // 1000 m up at 10 km
    EXPECT_NEAR(north.apparentElevation(), south.apparentElevation(), 1e-8);
    // The distance is taken on the ellipsoid grown to the mean altitude (500 m).
    const double f = GeodeticCalculator::kFlattening;
    const GeographicLib::Geodesic grown(6378137.0 + 500.0 * (1.0 + f * std::sin(0.045 * kDeg)), f);
    double s12;
    grown.Inverse(0.0, 20.0, 0.09, 20.0, s12);
    EXPECT_NEAR(north.distance(), std::hypot(s12, 1000.0), 2e-3);

    const auto same = calc.geodeticCurveBetweenSource({47.1, 8.2}, 400.0, {47.1, 8.2}, 430.0);
    EXPECT_FLOAT_EQ(same.distance(), 30.0f);
    EXPECT_EQ(same.apparentElevation(), 0.0);
    EXPECT_EQ(same.startAzimuth(), 0.0);
    EXPECT_EQ(same.endAzimuth(), 0.0);
}

TEST(Geodesy, EarthRadiusAtLatitude) {
    const GeodeticCalculator calc;
    EXPECT_NEAR(calc.calculateEarthRadiusForLatitude(0.0), 6378137.0, 1e-6);
    EXPECT_NEAR(calc.calculateEarthRadiusForLatitude(90.0), 6356752.3142, 1e-6);
    EXPECT_NEAR(calc.calculateEarthRadiusForLatitude(-45.0), 6367489.5, 0.1);  // geocentric radius at 45°
}

// Height above the second pin's ground and its inverse: the elevation at which that height is seen
// is the body's elevation again; with the pins together the line passes at the observer's height.
TEST(Geodesy, LineOfSightFormulasInvertEachOther) {
    const GeodeticCalculator calc;
    const double R = calc.calculateEarthRadiusForLatitude(46.0);
    const struct { double d, elevation, h1, h2; } cases[] = {
        {5000.0, 3.0, 400.0, 800.0}, {25000.0, 0.5, 1200.0, 300.0}, {800.0, 25.0, 10.0, 12.0}, {60000.0, -0.3, 2500.0, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        double along = 0.0;
        const double H = calc.calculateHeightAboveTerrainWithPin2PinDistance(c.d, R, c.elevation, c.h1, c.h2, &along);
        EXPECT_NEAR(calc.calculateElevationAboveTerrainWithPin2PinDistance(c.d, R, H, c.h1, c.h2), c.elevation, 1e-9);
        EXPECT_GT(along, c.d * 0.99);
    }
    double along = -1.0;
    EXPECT_NEAR(calc.calculateHeightAboveTerrainWithPin2PinDistance(0.0, R, 10.0, 300.0, 120.0, &along), 180.0, 1e-9);
    EXPECT_EQ(along, 0.0);
}

TEST(Geodesy, GreatCircleBearingAndHorizon) {
    EXPECT_NEAR(LocationUtils::greatCircleDistanceWithSource({0, 0}, {0, 1}), 6378.137 * M_PI / 180.0, 1e-9);
    // Haversine on the same sphere.
    const double p1 = 51.5 * kDeg, p2 = 48.86 * kDeg, dl = (2.35 + 0.12) * kDeg;
    const double h = std::pow(std::sin((p2 - p1) / 2), 2) + std::cos(p1) * std::cos(p2) * std::pow(std::sin(dl / 2), 2);
    EXPECT_NEAR(LocationUtils::greatCircleDistanceWithSource({51.5, -0.12}, {48.86, 2.35}),
                2 * std::asin(std::sqrt(h)) * 6378.137, 1e-6);
    // The same point: about 0 (the law of cosines is coarse there), never not-a-number.
    for (double lat : {0.0, 41.38506389, 89.9, -60.5}) {
        EXPECT_NEAR(LocationUtils::greatCircleDistanceWithSource({lat, 2.17340347}, {lat, 2.17340347}), 0.0, 1e-3);
    }

    EXPECT_NEAR(LocationUtils::initialBearingFrom({0, 10}, {0, 9}), 270.0, 1e-4);
    EXPECT_NEAR(LocationUtils::initialBearingFrom({40, 10}, {40, 9}), 270.3214, 1e-3);
    EXPECT_NEAR(LocationUtils::initialBearingFrom({40, 10}, {41, 10}), 0.0, 1e-5);
    EXPECT_NEAR(LocationUtils::initialBearingFrom({40, 10}, {39, 10}), 180.0, 1e-4);
    EXPECT_NEAR(LocationUtils::initialBearingFrom({0, 0}, {0, 1}), 90.0, 1e-4);

    EXPECT_EQ(LocationUtils::distanceToHorizon(0.0f), 0.0f);
    EXPECT_NEAR(LocationUtils::distanceToHorizon(1.7f), 5.03, 0.005);
}

// Destination points against GeographicLib's direct problem (same single-precision inputs).
TEST(Geodesy, DerivedPositionMatchesGeographicLib) {
    const struct { double lat, lon; float range, bearing; } cases[] = {
        {41.38, 2.17, 1000.0f, 45.0f}, {-33.87, 151.21, 250000.0f, 200.0f}, {60.0, 10.0, 5000000.0f, 300.5f},
        {0.0, 179.9, 50000.0f, 90.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        double lat2, lon2;
        GeographicLib::Geodesic::WGS84().Direct(c.lat, c.lon, c.bearing, c.range, lat2, lon2);
        const auto p = LocationUtils::calculateDerivedPositionFromSource({c.lat, c.lon}, c.range, c.bearing);
        EXPECT_NEAR(p.latitude, lat2, 1e-8);
        EXPECT_NEAR(std::remainder(p.longitude - lon2, 360.0), 0.0, 1e-8);
        EXPECT_GE(p.longitude, -180.0);
        EXPECT_LT(p.longitude, 180.0);
    }
}
