#include <gtest/gtest.h>

#include "GeoTestSupport.h"
#include "core/geo/LocationUtils.h"

using namespace skyvela;

TEST(CoordinateText, FormatsInEveryLocale) {
    struct Case {
        const char* locale;
        double lat, lng;
        unsigned format;
        const char* text;
    };
    const Case cases[] = {
        {"en_US", -33.8688, 151.2093, 0, "33.868800°S 151.209300°E"},
        {"de_DE", -33.8688, 151.2093, 0, "33,868800°S 151,209300°E"},
        {"en_US", 41.38506389, 2.17340347, 1, "41°23.1'N 2°10.4'E"},
        {"de_DE", 41.38506389, -2.17340347, 1, "41°23,1'N 2°10,4'W"},
        {"en_US", 41.38506389, 2.17340347, 2, "41°23'6.23\"N 2°10'24.25\"E"},
        {"en_US", 41.38506389, 2.17340347, 7, "41°23'6.23\"N 2°10'24.25\"E"},
        {"en_US", -0.5, -0.25, 2, "0°30'0\"S 0°15'0\"W"},
        {"en_US", 0.0, 0.0, 1, "0°0'N 0°0'E"},
        // Minutes and seconds that round up to 60 carry into the next unit.
        {"en_US", 41.9999999, 11.9999999, 1, "42°0'N 12°0'E"},
        {"en_US", 41.9999999, 11.9999999, 2, "42°0'0\"N 12°0'0\"E"},
        {"en_US", 10.51666664, 0.0, 2, "10°31'0\"N 0°0'0\"E"},
        {"en_US", 10.516661, 0.0, 2, "10°30'59.98\"N 0°0'0\"E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        geotest::ScopedLocale locale(c.locale);
        EXPECT_EQ(LocationUtils::latLonStringWithCoordinate({c.lat, c.lng}, c.format), c.text);
    }
}

TEST(CoordinateText, FormatFromSettings) {
    geotest::ScopedKeys keys{kUserDefaultsCoordinateSystem};
    geotest::ScopedLocale locale("en_US");
    const platform::LocationCoordinate2D c{46.5, 7.25};
    EXPECT_EQ(LocationUtils::latLonStringWithCoordinate(c), "46.500000°N 7.250000°E");  // absent: decimal
    skyvelaUserDefaults().setInteger(1, kUserDefaultsCoordinateSystem);
    EXPECT_EQ(LocationUtils::latLonStringWithCoordinate(c), "46°30'N 7°15'E");
    skyvelaUserDefaults().setInteger(2, kUserDefaultsCoordinateSystem);
    EXPECT_EQ(LocationUtils::latLonStringWithCoordinate(c), "46°30'0\"N 7°15'0\"E");
}

TEST(CoordinateText, DecimalTextIgnoresLocale) {
    for (const char* id : {"en_US", "de_DE", "fr_FR"}) {
        geotest::ScopedLocale locale(id);
        EXPECT_EQ(LocationUtils::decimalLatLonStringWithCoordinate({41.38506389, 2.17340347}), "41.385064, 2.173403");
        EXPECT_EQ(LocationUtils::decimalLatLonStringWithCoordinate({-33.8688, -151.2093}), "-33.868800, -151.209300");
    }
}

TEST(CoordinateText, CompassPoints) {
    const struct { double bearing; const char* name; } cases[] = {
        {0, "N"},    {22.5, "N"},   {22.6, "NE"},  {67.4, "NE"}, {67.5, "E"},   {112.5, "E"},  {112.6, "SE"},
        {157.5, "S"}, {202.5, "S"}, {202.6, "SW"}, {247.5, "W"}, {292.5, "W"},  {300, "NW"},   {337.4, "NW"},
        {337.5, "N"}, {359.9, "N"}, {-10, "N"},
    };
    for (const auto& c : cases) EXPECT_EQ(LocationUtils::cardinalNameForBearing(c.bearing), c.name) << c.bearing;
}
