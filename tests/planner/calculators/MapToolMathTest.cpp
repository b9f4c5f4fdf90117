// The arithmetic under the drone footprint and the sun and moon size tool, without views.
#include <cmath>

#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/calculators/DroneFootprintGeometry.h"
#include "planner/calculators/SunMoonSizeModel.h"

namespace skyvela {
namespace {

TEST(DroneFootprintGeometry, SensorProportions) {
    struct Case { float w, h; AspectRatio expected; };
    const Case cases[] = {
        {36, 24, {3, 2}},      {24, 36, {2, 3}},    {17.3f, 13, {4, 3}}, {13, 17.3f, {3, 4}},
        // The small sensor reads 4:3 held either way (its portrait form once came out 2:3).
        {6.17f, 4.55f, {4, 3}}, {4.55f, 6.17f, {3, 4}},
        {10, 10, {1, 1}},    {0, 24, {0, 1}},     {NAN, 1, {0, 1}},
    };
    for (const auto& c : cases) {
        const AspectRatio r = sensorAspectRatio(c.w, c.h);
        EXPECT_EQ(r, c.expected) << c.w << " x " << c.h << " gave " << r.num << ":" << r.den;
    }
    // The raw approximation keeps its loose bound: the error allowed grows with den².
    EXPECT_EQ(rationalApproximation(4.55f / 6.17f, 0.1f), (AspectRatio{2, 3}));
    EXPECT_EQ(rationalApproximation(INFINITY, 0.1f), (AspectRatio{0, 1}));
    EXPECT_EQ(rationalApproximation(3.14159265f, 0.0000001f).den > 0, true);
}

TEST(DroneFootprintGeometry, HolePlacement) {
    struct Case { platform::Size size; double left, top, bottom, r; platform::Rect expected; };
    const Case cases[] = {
        {{390, 700}, 0, 0, 0, 1.5, {14, 229.333, 362, 241.333}},
        {{390, 700}, 0, 0, 0, 2.0 / 3.0, {15, 80, 360, 540}},
        // A top band T moves the hole's centre down by T ÷ 2 and takes T from the height available.
        {{390, 700}, 0, 40, 0, 2.0 / 3.0, {28.333, 120, 333.333, 500}},
        // A left inset shifts the centre right by half the inset.
        {{844, 390}, 47, 0, 0, 1.5, {273, 80, 345, 230}},
        // A bottom band moves the hole up by the band.
        {{390, 700}, 0, 0, 30, 1.5, {14, 199.333, 362, 241.333}},
    };
    for (const auto& c : cases) {
        const platform::Rect h = droneHoleRect(c.size, c.left, c.top, c.bottom, c.r);
        EXPECT_NEAR(h.x(), c.expected.x(), 1e-3);
        EXPECT_NEAR(h.y(), c.expected.y(), 1e-3);
        EXPECT_NEAR(h.width(), c.expected.width(), 1e-3);
        EXPECT_NEAR(h.height(), c.expected.height(), 1e-3);
    }
    // A view without a size gives a negative width, which the tool ignores.
    EXPECT_LT(droneHoleRect({0, 0}, 0, 0, 0, 1.5).width(), 0);
}

TEST(SunMoonSizeModel, DistanceAndSizeRelations) {
    struct Case { double size, degrees, distance; };
    const Case cases[] = {{10, 0.5, 1145.9}, {10, 0.53, 1081.0}, {8.73, 0.5, 1000.4}};
    for (const auto& c : cases) {
        EXPECT_NEAR(SunMoonSizeModel::shootingDistanceForSize(c.size, c.degrees), c.distance, 0.05) << c.degrees;
    }
    EXPECT_NEAR(SunMoonSizeModel::sizeForShootingDistance(1000, 0.5), 8.73, 0.005);
    EXPECT_EQ(SunMoonSizeModel::shootingDistanceForSize(0, 0.5), 0);
}

TEST(SunMoonSizeModel, WithoutPlannerNothingIsDerived) {
    SunMoonSizeModel m(nullptr);
    m.loadFromDefaults();
    EXPECT_EQ(m.size(), 10);  // 0 stored reads as 10 m
    EXPECT_FALSE(skyvelaUserDefaults().objectForKey(kUserDefaultsPlannerCalcSunMoonSize));  // not written back
    m.setSize(20);
    EXPECT_EQ(m.shootingDistance(), 0);
    EXPECT_EQ(skyvelaUserDefaults().floatForKey(kUserDefaultsPlannerCalcSunMoonSize), 20);
    m.toggleBody();
    EXPECT_TRUE(skyvelaUserDefaults().boolForKey(kUserDefaultsPlannerCalcIsSun));
}

}  // namespace
}  // namespace skyvela
