#include <cmath>

#include "PhotoTestSupport.h"
#include "photo/NightModel.h"
#include "photo/SpotStarsModel.h"

namespace skyvela::test {
namespace {

using NightSky = PhotoTest;

TEST_F(NightSky, StarTrailAngleAndExposureTime) {
    NightModel hour(3600, true);
    ASSERT_TRUE(hour.calculateAngleFromExposureTime());
    EXPECT_EQ(hour.angle(), 15.041068f);

    NightModel turn(0, false);
    turn.setAngle(360);
    ASSERT_TRUE(turn.calculateExposureTimeFromAngle());
    EXPECT_EQ(turn.exposureTime(), static_cast<float>(3600.0 * 360 / 15.041068446642305));  // one sidereal day

    NightModel endless(INFINITY, true);
    EXPECT_FALSE(endless.calculateAngleFromExposureTime());
    EXPECT_EQ(endless.angle(), 0);
}

// 24 mm, the thirds stop 2.8, 36 x 24 mm with 24 megapixels (6 µm pixels).
SpotStarsModel spotStars24(float declination, unsigned accuracy, float cropFactor = 1) {
    SpotStarsModel model;
    model.setFocalLength(0.024f);
    model.setAperture(ApertureManager::sharedInstance().apertureForStop(2.8f));
    model.setSensorSize(SensorSize(36, 24));
    model.setMegaPixels(24);
    model.setCropFactor(cropFactor);
    model.setDeclination(declination);
    model.setAccuracy(accuracy);
    return model;
}

TEST_F(NightSky, SpotStarLimits) {
    struct Case {
        float declination;
        unsigned accuracy;
        float npf;
    } cases[] = {{0, 0, 11.026583f}, {0, 1, 5.513291f}, {60, 1, 11.026583f}, {0, 5, 5.513291f}};
    for (const auto& c : cases)
        EXPECT_NEAR(*spotStars24(c.declination, c.accuracy).maxExposureTimeWithNPFRule(), c.npf, 2e-6f)
            << c.declination << " " << c.accuracy;

    EXPECT_EQ(*spotStars24(0, 0, 1).maxExposureTimeWithRuleOf500(), 20.833334f);
    EXPECT_EQ(*spotStars24(0, 0, 1.5f).maxExposureTimeWithRuleOf500(), 13.888889f);

    auto film = spotStars24(0, 0);
    film.setMegaPixels(0);  // no pixel count: no NPF time
    EXPECT_FALSE(film.maxExposureTimeWithNPFRule());
    auto noLens = spotStars24(0, 0);
    noLens.setFocalLength(0);
    EXPECT_FALSE(noLens.maxExposureTimeWithNPFRule());
    EXPECT_FALSE(noLens.maxExposureTimeWithRuleOf500());

    const Fov fov = spotStars24(0, 0).angleOfView();
    EXPECT_EQ(fov.subjectDistance(), 10);
    EXPECT_EQ(fov.horizontalAov(), 73.739795f);
}

TEST_F(NightSky, SpotStarInputsLiveInTheSettings) {
    const SpotStarsModel fresh;  // nothing stored
    EXPECT_EQ(fresh.teleconverter(), 1);
    EXPECT_EQ(static_cast<float>(fresh.aperture().fstop()), 2.8f);
    EXPECT_EQ(static_cast<float>(fresh.aperture().value()), 2.828427f);

    auto model = spotStars24(45, 1);
    model.setTeleconverter2(1.4f);
    model.setAperture(Aperture(4, 4));
    const int syncs = defaults->synchronizeCount;
    ASSERT_TRUE(model.saveUserDefaults());
    EXPECT_EQ(defaults->synchronizeCount, syncs + 1);
    EXPECT_EQ(defaults->values.at("nightSpotStars_accuracy").type(), platform::PlistValue::Type::Real);

    const SpotStarsModel read;
    EXPECT_EQ(read.focalLength(), 0.024f);
    EXPECT_EQ(read.teleconverter1(), 1);
    EXPECT_EQ(read.teleconverter2(), 1.4f);
    EXPECT_EQ(read.declination(), 45);
    EXPECT_EQ(read.accuracy(), 1u);
    EXPECT_EQ(read.aperture().fstop(), 4);

    defaults->setFloat(0, "nightSpotStars_teleconverter2");
    EXPECT_EQ(SpotStarsModel().teleconverter2(), 1);

    model.setDeclination(NAN);
    defaults->values.clear();
    EXPECT_FALSE(model.saveUserDefaults());
    EXPECT_TRUE(defaults->values.empty());
}

}  // namespace
}  // namespace skyvela::test
