#include <gtest/gtest.h>

#include "GeoTestSupport.h"
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/NSNumberWithDistanceUnit.h"

using namespace skyvela;

namespace {
DistanceUnitsManager& manager() { return DistanceUnitsManager::sharedInstance(); }
std::string text(float x, unsigned decimals = 1, int levels = 1) {
    return NSNumberWithDistanceUnit::numberWithFloat(x).formattedValueWithNumberOfDecimals(decimals, levels);
}
}  // namespace

TEST(Units, UnitListsAndNames) {
    ASSERT_EQ(manager().metricUnits().size(), 4u);
    ASSERT_EQ(manager().imperialUnits().size(), 3u);
    EXPECT_EQ(manager().metricUnits()[0].name(), "mm");
    EXPECT_EQ(manager().metricUnits()[0].abbrName(), "mm");
    EXPECT_EQ(manager().imperialUnits()[0].abbrName(), "\"");
    EXPECT_EQ(manager().imperialUnits()[0].factor(), 0.083333336f);
    EXPECT_EQ(manager().imperialUnits()[1].abbrName(), "'");
    EXPECT_EQ(manager().imperialUnits()[2].factor(), 5280.0f);
    EXPECT_FALSE(manager().imperialUnits()[2].allowsDecimals());
    EXPECT_EQ(manager().distanceUnitToString(0), "Metric");
    EXPECT_EQ(manager().distanceUnitToString(3), "Imperial");
}

TEST(Units, MetricTexts) {
    geotest::ScopedUnits units(0);
    geotest::ScopedLocale locale("en_US");
    const struct { float metres; const char* text; } cases[] = {
        {0.0f, "0.0 mm"},   {0.0005f, "0.5 mm"}, {0.5f, "50.0 cm"}, {1.0f, "1.0 m"},
        {999.0f, "999.0 m"}, {1000.0f, "1.0 km"}, {12345.0f, "12.3 km"}, {-1.0f, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(text(c.metres), c.text) << c.metres;
    geotest::ScopedLocale german("de_DE");
    EXPECT_EQ(text(1500.0f), "1,5 km");
    EXPECT_EQ(text(1234567.0f), "1234,6 km");  // no grouping
}

TEST(Units, ImperialTextsCarryWholeUnits) {
    geotest::ScopedUnits units(1);
    geotest::ScopedLocale locale("en_US");
    const auto half = NSNumberWithDistanceUnit::numberWithFloat(0.5f);
    EXPECT_EQ(half.unit()->abbrName(), "\"");
    EXPECT_FLOAT_EQ(half.value(), 6.0f);
    EXPECT_FLOAT_EQ(half.metersValue(), 0.1524f);
    EXPECT_EQ(NSNumberWithDistanceUnit::numberWithFloat(6000.0f).unit()->name(), "mi");

    const struct { float feet; unsigned decimals; int levels; const char* text; } cases[] = {
        {5.5f, 1, 1, "5.5 ft"},
        {5.5f, 1, 2, "5' 6\""},
        {5.99f, 1, 2, "6' 0\""},  // 11.88 inches round to a whole foot
        {6.0f, 1, 2, "6 '"},
        {5.2f, 0, 2, "5' 2\""},
        {5.99f, 0, 2, "6 '"},
        {5.2f, 1, 0, "5 '"},
        {1.5f * 5280.0f, 0, 2, "1mi 2640'"},
        {7.0f / 12.0f, 0, 2, "7 \""},  // the smallest unit has no smaller one
    };
    for (const auto& c : cases) EXPECT_EQ(text(c.feet, c.decimals, c.levels), c.text) << c.feet;
}

TEST(Units, BestUnitWithinLimits) {
    geotest::ScopedUnits units(0);
    EXPECT_EQ(manager().bestDistanceUnitForValue(5000.0f, std::nullopt, std::string("m"))->name(), "m");
    EXPECT_EQ(manager().bestDistanceUnitForValue(0.001f, std::string("cm"), std::nullopt)->name(), "cm");
    EXPECT_EQ(manager().bestDistanceUnitForValue(0.05f, std::string("cm"), std::string("km"))->name(), "cm");
    EXPECT_FALSE(manager().bestDistanceUnitForValue(5.0f, std::string("km"), std::string("m")));
    EXPECT_EQ(manager().indexOfUnit("ft"), -1);
    EXPECT_FALSE(manager().unitWithName("ft"));
    EXPECT_FALSE(manager().bestDistanceUnitForValue(5.0f, std::string("ft"), std::nullopt));
    // A length with unknown limits has no unit and no text.
    const auto none = NSNumberWithDistanceUnit::numberWithFloat(5.0f, std::string("ft"), std::nullopt);
    EXPECT_FALSE(none.unit());
    EXPECT_EQ(none.formattedValueWithNumberOfDecimals(1, 1), "");
    // A value given in a unit: 2.5 km is 2500 m, shown in km.
    const auto km = *manager().unitWithName("km");
    const auto n = NSNumberWithDistanceUnit::numberWithFloat(2.5f, km);
    EXPECT_FLOAT_EQ(n.metersValue(), 2500.0f);
}

TEST(Units, ChangingUnitsWritesOnlyChanges) {
    geotest::ScopedUnits restore(0);
    auto& store = skyvelaUserDefaults();
    store.removeObjectForKey(kUserDefaultsUnits);
    manager().setCurrentUnits(0);
    // Read through a second opening of the file: the shared store may carry registered defaults.
    EXPECT_FALSE(platform::UserDefaults::openSuite(skyvelaUserDefaultsPath())->objectForKey(kUserDefaultsUnits));
    manager().setCurrentUnits(1);
    EXPECT_EQ(store.integerForKey(kUserDefaultsUnits), 1);
    EXPECT_TRUE(manager().isImperial());
    EXPECT_EQ(manager().units().front().name(), "in");
}

TEST(Units, InchFractions) {
    const struct { float x; const char* text; } cases[] = {
        {0.5f, "1/2"}, {1.0f / 64.0f, "1/32"}, {3.0f / 64.0f, "1/16"}, {0.2f, "3/16"},
        {0.99f, "1"},  {-0.1f, "0"},          {0.0f, "0"},           {31.0f / 32.0f, "31/32"},
    };
    for (const auto& c : cases) EXPECT_EQ(manager().fractionInchesForValue(c.x), c.text) << c.x;
    EXPECT_EQ(manager().inchesFractions().size(), 33u);
}
