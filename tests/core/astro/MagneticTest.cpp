#include <gtest/gtest.h>

#include <cmath>

#include "core/astro/EkDateTime.h"
#include "core/astro/EkGeomagneticField.h"
#include "core/astro/EkPosition.h"

using ephemeris::EkDateTime;
using ephemeris::EkGeomagneticField;
using ephemeris::EkPosition;

namespace {

struct WmmTestPoint {
    double year;
    double heightKm;
    double latitude;
    double longitude;
    double totalIntensity;  // nT
    double inclination;     // degrees
    double declination;     // degrees
};

// The official WMM2025 test values (NOAA NCEI / BGS), rounded as published:
// F to 0.1 nT, I and D to 0.01 degree.
constexpr WmmTestPoint kWmm2025TestValues[] = {
    {2025.0, 0.0, 80.0, 0.0, 55178.5, 83.21, 1.28},
    {2025.0, 0.0, 0.0, 120.0, 41064.3, -14.93, -0.16},
    {2025.0, 0.0, -80.0, 240.0, 54698.2, -72.00, 68.78},
    {2025.0, 100.0, 80.0, 0.0, 52964.9, 83.26, 0.85},
    {2025.0, 100.0, 0.0, 120.0, 39032.1, -15.08, -0.15},
    {2025.0, 100.0, -80.0, 240.0, 52035.0, -72.19, 68.21},
    {2027.5, 0.0, 80.0, 0.0, 55253.9, 83.24, 2.59},
    {2027.5, 0.0, 0.0, 120.0, 41036.9, -14.65, -0.24},
    {2027.5, 0.0, -80.0, 240.0, 54474.2, -71.92, 68.49},
    {2027.5, 100.0, 80.0, 0.0, 53034.3, 83.29, 2.16},
    {2027.5, 100.0, 0.0, 120.0, 39007.4, -14.81, -0.23},
    {2027.5, 100.0, -80.0, 240.0, 51825.7, -72.10, 67.93},
};

EkGeomagneticField initialisedField() {
    EkGeomagneticField field;
    field.Init();
    return field;
}

}  // namespace

TEST(MagneticTest, MatchesOfficialTestValues) {
    EkGeomagneticField field = initialisedField();
    double worstDeclination = 0.0;
    for (const WmmTestPoint& point : kWmm2025TestValues) {
        SCOPED_TRACE(testing::Message() << point.year << " h=" << point.heightKm << " lat=" << point.latitude
                                        << " lon=" << point.longitude);
        double declination = NAN, inclination = NAN, intensity = NAN, grid = NAN;
        field.Calculate(EkPosition(point.latitude, point.longitude, point.heightKm * 1000.0, 0.0), point.year,
                        &declination, &inclination, &intensity, &grid);
        EXPECT_NEAR(declination, point.declination, 0.01);
        EXPECT_NEAR(inclination, point.inclination, 0.01);
        EXPECT_NEAR(intensity, point.totalIntensity, 0.1);
        worstDeclination = std::fmax(worstDeclination, std::fabs(declination - point.declination));
    }
    // The published values are rounded to 0.01 degree: agreement is at that rounding.
    EXPECT_LE(worstDeclination, 0.005 + 1e-4);
}

TEST(MagneticTest, GridVariationByQuadrant) {
    struct Case {
        double latitude, longitude;
        double offset;  // grid variation = declination + offset, brought into [-180, 180]
    };
    const Case cases[] = {
        {60.0, 10.0, -10.0},     // north, east
        {70.0, -100.0, 100.0},   // north, west
        {-60.0, 150.0, 150.0},   // south, east
        {-70.0, -60.0, -60.0},   // south, west
        {-80.0, 240.0, 240.0},   // south, east beyond 180: wraps
    };
    EkGeomagneticField field = initialisedField();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.latitude << ", " << c.longitude);
        double declination = NAN, grid = NAN;
        field.Calculate(EkPosition(c.latitude, c.longitude, 0.0, 0.0), 2026.0, &declination, nullptr, nullptr, &grid);
        double expected = declination + c.offset;
        if (expected > 180.0) expected -= 360.0;
        if (expected < -180.0) expected += 360.0;
        EXPECT_NEAR(grid, expected, 1e-9);
    }
    double grid = 0.0;
    field.Calculate(EkPosition(40.0, 10.0, 0.0, 0.0), 2026.0, nullptr, nullptr, nullptr, &grid);
    EXPECT_EQ(grid, -999.0);
    field.Calculate(EkPosition(-54.9, 10.0, 0.0, 0.0), 2026.0, nullptr, nullptr, nullptr, &grid);
    EXPECT_EQ(grid, -999.0);
}

TEST(MagneticTest, GeographicPolesGiveFiniteValues) {
    EkGeomagneticField field = initialisedField();
    for (double latitude : {90.0, -90.0}) {
        for (double longitude : {0.0, 77.0}) {
            double declination = NAN, inclination = NAN, intensity = NAN, grid = NAN;
            field.Calculate(EkPosition(latitude, longitude, 0.0, 0.0), 2025.5, &declination, &inclination,
                            &intensity, &grid);
            EXPECT_TRUE(std::isfinite(declination)) << latitude << " " << longitude;
            EXPECT_TRUE(std::isfinite(grid));
            EXPECT_GT(intensity, 50000.0);
            EXPECT_GT(std::fabs(inclination), 70.0);
        }
    }
    // Approaching the pole along a meridian, the declination converges to the pole's value.
    double atPole = 0.0, nearPole = 0.0;
    field.Calculate(EkPosition(90.0, 0.0, 0.0, 0.0), 2025.5, &atPole, nullptr, nullptr, nullptr);
    field.Calculate(EkPosition(89.9999, 0.0, 0.0, 0.0), 2025.5, &nearPole, nullptr, nullptr, nullptr);
    EXPECT_NEAR(atPole, nearPole, 0.01);
}

TEST(MagneticTest, DeclinationOfDateTimeOnZeroedField) {
    // As its owners use it: a zero-initialised value, one call per place and date.
    EkGeomagneticField field;
    // 2 July 2027 is decimal year 2027 + 183/365, within 0.0014 year of the 2027.5 test point.
    const double declination = field.Declination(EkPosition(80.0, 0.0, 0.0, 0.0), EkDateTime(2027, 7, 2, 0, 0.0));
    EXPECT_NEAR(declination, 2.59, 0.01);
    // A second call with another place gives that place's value, independent of the first.
    EXPECT_NEAR(field.Declination(EkPosition(-80.0, 240.0, 0.0, 0.0), EkDateTime(2025, 1, 1, 0, 0.0)), 68.78, 0.01);
}

TEST(MagneticTest, ExtrapolatesLinearlyOutsideTheModelPeriod) {
    EkGeomagneticField field = initialisedField();
    // Coefficients change linearly with time, so the field at 2032 lies on the
    // line through 2025 and 2027.5 continued; the declination follows closely.
    double d2025 = 0.0, d2030 = 0.0, d2035 = 0.0;
    const EkPosition place(45.0, -75.0, 0.0, 0.0);
    field.Calculate(place, 2025.0, &d2025, nullptr, nullptr, nullptr);
    field.Calculate(place, 2030.0, &d2030, nullptr, nullptr, nullptr);
    field.Calculate(place, 2035.0, &d2035, nullptr, nullptr, nullptr);
    EXPECT_TRUE(std::isfinite(d2035));
    EXPECT_NEAR(d2035 - d2030, d2030 - d2025, 0.05);
}
