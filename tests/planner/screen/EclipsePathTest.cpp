// Eclipse paths from the Besselian elements against published eclipse data (F. Espenak, NASA
// GSFC catalogue of solar eclipses: greatest eclipse to 0.1 degree, path widths in km; the
// 2024 April 8 greatest eclipse to 0.1 arc minute).
#include <cmath>

#include <GeographicLib/Geodesic.hpp>

#include "map/kml/AppleKMLParser.h"
#include "planner/screen/eclipse/EclipsePathGenerator.h"

using skyvela::EclipsePathGenerator;

namespace {

// Elements as stored with the eclipse records (t0 in TD hours, delta T in seconds).
ephemeris::SunEclipseElements elements(double jd, double t0, double deltaT, std::array<double, 22> n) {
    // The 22 numbers are read by position: four each for x and y, three each for d, u, l1 and l2,
    // then the two cone tangents. For 2024 n[11] is 89.591217, the constant term of u. A row in
    // another order still compiles and shows only as wrong places.
    ephemeris::SunEclipseElements e;
    // The field receives a full Julian date, such as 2460409.263, despite its name.
    e.mjd = jd;
    e.t0 = t0;
    e.deltaT = e.deltaT2 = deltaT;
    e.n0_x = n[0]; e.n1_x = n[1]; e.n2_x = n[2]; e.n3_x = n[3];
    e.n0_y = n[4]; e.n1_y = n[5]; e.n2_y = n[6]; e.n3_y = n[7];
    e.n0_d = n[8]; e.n1_d = n[9]; e.n2_d = n[10];
    e.n0_u = n[11]; e.n1_u = n[12]; e.n2_u = n[13];
    e.n0_l1 = n[14]; e.n1_l1 = n[15]; e.n2_l1 = n[16];
    e.n0_l2 = n[17]; e.n1_l2 = n[18]; e.n2_l2 = n[19];
    e.tanf1 = n[20]; e.tanf2 = n[21];
    return e;
}

const auto kTotal2024 = elements(2460409.263, 18, 74,
    {-0.318244, 0.5117116, 3.26e-05, -8.4e-06, 0.219764, 0.2709589, -5.95e-05, -4.7e-06, 7.5862002, 0.014844, -2e-06,
     89.591217, 15.00408, 0, 0.535814, 6.18e-05, -1.28e-05, -0.010272, 6.15e-05, -1.27e-05, 0.0046683, 0.004645});

// Geodesic length on the WGS84 ellipsoid. Inverse gives metres, and unlike a difference in degrees
// the result holds at high latitudes and across the 180 degree meridian.
double km(platform::LocationCoordinate2D a, platform::LocationCoordinate2D b) {
    double s12 = 0;
    GeographicLib::Geodesic::WGS84().Inverse(a.latitude, a.longitude, b.latitude, b.longitude, s12);
    return s12 / 1000.0;
}

TEST(EclipsePath, CentralLineOf2024April8MeetsThePublishedGreatestEclipse) {
    const EclipsePathGenerator g(kTotal2024);
    // Greatest eclipse 18:18:29 TD at 25°17.4'N 104°08.3'W.
    const double t = (18 + 18 / 60.0 + 29 / 3600.0) - 18;
    // Times passed to the generator are hours from t0 on the TD scale: 18:18:29 less 18 is about
    // 0.308. No delta T is applied to them here.
    auto p = g.centralPoint(t);
    ASSERT_TRUE(p);
    // The minus stands outside the bracket so that the minutes also count westward: 104°08.3'W
    // becomes -104.138, and 25°17.4'N becomes 25.29.
    const platform::LocationCoordinate2D published{25 + 17.4 / 60, -(104 + 8.3 / 60)};
    EXPECT_LT(km(*p, published), 1.0) << p->latitude << " " << p->longitude;
    // The tolerance is 30 seconds expressed in hours.
    EXPECT_NEAR(g.greatestEclipseTime(), t, 30 / 3600.0);
}

// Catalogue rows: TD of greatest eclipse, its place (0.1 degree) and the path width (km).
struct CatalogueRow {
    const char* name;
    double jd, t0, deltaT;
    std::array<double, 22> n;
    // TD like t0, so the two can be subtracted directly. Longitudes are positive to the east.
    int h, m, s;
    double latitude, longitude, widthKm;
};

// The constant term of l2, n[17], is negative in the total rows, positive in the annular ones and
// close to zero (0.000663) in the hybrid one, so the limits are tried with both signs and with a
// very narrow path.
const CatalogueRow kCatalogue[] = {
    {"SE2017Aug21T", 2457987.269, 18, 70.3, {-0.129571, 0.5406426, -2.94e-05, -8.1e-06, 0.485416, -0.14164, -9.05e-05, 2e-06, 11.8669596, -0.013622, -2e-06, 89.24543, 15.00394, 0, 0.542093, 0.0001241, -1.18e-05, -0.004025, 0.0001234, -1.17e-05, 0.0046222, 0.0045992},
     18, 26, 40, 37.0, -87.7, 115},
    {"SE2021Dec04T", 2459552.816, 8, 72.6, {0.025209, 0.5683028, 3.91e-05, -9.7e-06, -0.983653, -0.1315142, 0.0002213, 2.4e-06, -22.2747192, -0.005178, 6e-06, 302.452179, 14.99728, 0, 0.537805, -1.6e-05, -1.31e-05, -0.008292, -1.6e-05, -1.31e-05, 0.0047434, 0.0047198},
     7, 34, 38, -76.8, -46.2, 419},
    {"SE2023Apr20H", 2460054.679, 4, 73.4, {0.02685, 0.4950182, 1.35e-05, -7.1e-06, -0.427366, 0.2441992, -4.94e-05, -3.7e-06, 11.4117899, 0.013741, -3e-06, 240.242935, 15.00342, 0, 0.546804, 0.0001216, -1.16e-05, 0.000663, 0.000121, -1.15e-05, 0.004655, 0.0046318},
     4, 17, 56, -9.6, 125.8, 49},
    {"SE2023Oct14A", 2460232.25, 18, 73.7, {0.169658, 0.4585533, 2.78e-05, -5.4e-06, 0.334859, -0.2413671, 2.4e-05, 3e-06, -8.2441902, -0.014888, 2e-06, 93.501732, 15.00353, 0, 0.564311, -8.91e-05, -1.03e-05, 0.018083, -8.86e-05, -1.03e-05, 0.0046882, 0.0046648},
     18, 0, 41, 11.4, -83.1, 187},
    {"SE2026Aug12T", 2461265.241, 18, 75.4, {0.475514, 0.5189249, -7.73e-05, -8e-06, 0.771183, -0.230168, -0.0001246, 3.8e-06, 14.79667, -0.012065, -3e-06, 88.747787, 15.00309, 0, 0.537955, 9.39e-05, -1.21e-05, -0.008142, 9.35e-05, -1.21e-05, 0.0046141, 0.0045911},
     17, 47, 6, 65.2, -25.2, 294},
    {"SE2027Aug02T", 2461619.922, 10, 76, {-0.019772, 0.5447123, -4.46e-05, -9.2e-06, 0.160061, -0.2111582, -0.0001217, 3.8e-06, 17.7624702, -0.010181, -4e-06, 328.422546, 15.0021, 0, 0.530596, 1.38e-05, -1.28e-05, -0.015464, 1.37e-05, -1.28e-05, 0.0046064, 0.0045834},
     10, 7, 50, 25.5, 33.2, 258},
    {"SE2030Jun01A", 2462653.77, 6, 77.8, {-0.269391, 0.5056371, 1.82e-05, -5.7e-06, 0.551977, 0.021015, -0.0001586, -2e-07, 22.0613003, 0.005581, -5e-06, 270.539825, 14.9997, 0, 0.56615, -1.3e-05, -9.7e-06, 0.019912, -1.29e-05, -9.7e-06, 0.004612, 0.004589},
     6, 29, 13, 56.5, 80.1, 250},
};

TEST(EclipsePath, CatalogueGreatestEclipseAndPathWidth) {
    for (const auto& row : kCatalogue) {
        const EclipsePathGenerator g(elements(row.jd, row.t0, row.deltaT, row.n));
        // May be negative: for 2021 December 4, 7:34:38 less 8 is about -0.423 hours. The points
        // below use the catalogue's time, so an error in greatestEclipseTime cannot shift them.
        const double t = row.h + row.m / 60.0 + row.s / 3600.0 - row.t0;
        auto c = g.centralPoint(t);
        auto north = g.limitPoint(t, true);
        auto south = g.limitPoint(t, false);
        ASSERT_TRUE(c && north && south) << row.name;
        // The catalogue rounds to 0.1 degree.
        EXPECT_NEAR(c->latitude, row.latitude, 0.051) << row.name;
        // Half a rounding step plus a small margin, as for the latitude: -83.1 accepts -83.151 to
        // -83.049.
        EXPECT_NEAR(c->longitude, row.longitude, 0.051) << row.name;
        // The width is the distance between the two limits at the same moment. The tolerance grows
        // with it, from about 0.7 km for 49 km to about 6.3 km for 419 km.
        EXPECT_NEAR(km(*north, *south), row.widthKm, row.widthKm * 0.015) << row.name;
        // The width alone would not notice both limits shifted the same way; comparing the two
        // halves does.
        EXPECT_NEAR(km(*c, *north), km(*c, *south), row.widthKm * 0.05) << row.name << ": the central line runs midway";
        EXPECT_NEAR(g.greatestEclipseTime(), t, 60 / 3600.0) << row.name;
    }
}

TEST(EclipsePath, GeneratedFileHoldsTheLinesAndPoints) {
    const EclipsePathGenerator g(kTotal2024);
    const auto path = g.generate(1.0);
    // Each line is a list of runs, and a gap would start another one.
    ASSERT_EQ(path.centralLine.size(), 1u) << "one unbroken run while the axis is on the Earth";
    ASSERT_EQ(path.northernLimit.size(), 1u);
    ASSERT_EQ(path.southernLimit.size(), 1u);
    const auto& line = path.centralLine.front();
    EXPECT_GT(line.size(), 150u);
    // Starts at 1 because each sample is compared with the one before. The bound has to leave room
    // for the ends of the path, where the shadow sweeps fastest over the ground.
    for (std::size_t i = 1; i < line.size(); ++i)
        ASSERT_LT(km(line[i - 1].coordinate, line[i].coordinate), 250) << "no jumps between samples";
    // The path starts in the Pacific and ends in the Atlantic.
    EXPECT_LT(line.front().coordinate.longitude, -150);
    EXPECT_GT(line.back().coordinate.longitude, -40);
    ASSERT_TRUE(path.greatestEclipse && path.firstContact && path.lastContact);
    // The contacts must enclose the greatest eclipse in time; they come back from the file as P1
    // and P4.
    EXPECT_LT(path.firstContact->t, path.greatestEclipse->t);
    EXPECT_GT(path.lastContact->t, path.greatestEclipse->t);

    // Reads the written file back through the map's own parser, so writer and reader are checked
    // against each other.
    auto parser = skyvela::AppleKMLParser::initWithData(EclipsePathGenerator::kml(path, "SE2024Apr08T"));
    EXPECT_FALSE(parser->parseKML());
    std::map<std::string, int> names;
    // Placemarks without a name are counted under the empty string, and a name that is absent
    // reads as 0 in the checks below.
    for (auto& p : parser->placemarks()) ++names[p->name.value_or("")];
    EXPECT_EQ(names["Central Line"], 1);
    EXPECT_EQ(names["Northern Limit"], 1);
    EXPECT_EQ(names["Southern Limit"], 1);
    EXPECT_EQ(names["Greatest Eclipse"], 1);
    EXPECT_EQ(names["P1"], 1);
    EXPECT_EQ(names["P4"], 1);
    // The three overlays are the central line and both limits; the three points are the greatest
    // eclipse, P1 and P4.
    EXPECT_EQ(parser->overlays().size(), 3u);
    ASSERT_EQ(parser->points().size(), 3u);
    // The greatest eclipse has to come first among the points. The 10 m allowance bounds what
    // rounding in the written coordinates may cost.
    EXPECT_LT(km(parser->points().front()->coordinate, path.greatestEclipse->coordinate), 0.01);
}

TEST(EclipsePath, PartialEclipseHasOnlyItsPoints) {
    // 2025 March 29: partial, greatest eclipse at sunrise near 61.1 N 77.1 W.
    const EclipsePathGenerator g(elements(2460763.95, 11, 74.5,
        {-0.40287, 0.5094122, 4.15e-05, -8.5e-06, 0.965695, 0.2788348, -7.23e-05, -4.8e-06, 3.56602, 0.015539, -1e-06,
         343.831665, 15.00436, 0, 0.535766, -5.33e-05, -1.29e-05, -0.01032, -5.3e-05, -1.28e-05, 0.0046823, 0.004659}));
    // At greatest eclipse, t = -0.19, x is about -0.500 and y about 0.913, so the shadow axis
    // passes 1.04 Earth radii from the centre and misses the Earth. That leaves no central line
    // and no limits.
    const auto path = g.generate(2.0);
    EXPECT_FALSE(path.central());
    EXPECT_TRUE(path.northernLimit.empty() && path.southernLimit.empty());
    ASSERT_TRUE(path.greatestEclipse);
    EXPECT_NEAR(path.greatestEclipse->coordinate.latitude, 61.1, 0.3);
    // Twice the latitude's tolerance, because at 61 degrees north a degree of longitude is only
    // about half as long as one of latitude.
    EXPECT_NEAR(path.greatestEclipse->coordinate.longitude, -77.1, 0.6);
    EXPECT_NEAR(g.greatestEclipseTime(), 10 + 48 / 60.0 + 36 / 3600.0 - 11, 60 / 3600.0);
}
}  // namespace
