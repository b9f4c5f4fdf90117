#include <cmath>

#include "PhotoTestSupport.h"
#include "photo/Exposure.h"

namespace skyvela::test {
namespace {

using ExposureModel = PhotoTest;

const Aperture f8(8, 8);

TEST_F(ExposureModel, ExposureValueAndEquivalentExposures) {
    Exposure metered(1.0f / 125, 100, f8, 0, 0);
    ASSERT_TRUE(metered.calculateEV());
    const float ev = metered.ev();
    EXPECT_EQ(ev, 12.965784f);

    Exposure iso200(1.0f / 125, 200, f8, 0, 0);
    ASSERT_TRUE(iso200.calculateEV());
    EXPECT_EQ(iso200.ev(), 11.965784f);

    Exposure filtered(1.0f / 125, 100, f8, 10, 0);  // a 10-stop filter: 1024 times longer
    filtered.setEv(ev);
    ASSERT_TRUE(filtered.calculateShutterSpeed());
    EXPECT_EQ(filtered.shutterSpeed(), 8.192001f);

    Exposure at60(1.0f / 60, 100, f8, 0, 0);
    at60.setEv(ev);
    ASSERT_TRUE(at60.calculateAperture());
    EXPECT_EQ(at60.aperture().fstop(), static_cast<double>(11.3f));  // 11.547005 snapped to the thirds scale
    at60.setAperture(f8);
    ASSERT_TRUE(at60.calculateISO());
    EXPECT_EQ(at60.iso(), 48.000015f);

    Exposure fraction(1, 100, f8, 6, 2.0f / 3.0f);
    fraction.setEv(10);
    EXPECT_EQ(fraction.filterValue(), 6.6666667f);
    EXPECT_EQ(fraction.ev(), 10 - 6.6666667f);
}

TEST_F(ExposureModel, ZeroShutterSpeedIsoOrApertureIsInvalidInput) {
    Exposure zeroSpeed(0, 100, f8, 0, 0);
    zeroSpeed.setEv(12);
    EXPECT_FALSE(zeroSpeed.calculateEV());
    EXPECT_EQ(zeroSpeed.ev(), 12);  // unchanged
    EXPECT_FALSE(zeroSpeed.calculateAperture());
    EXPECT_EQ(zeroSpeed.aperture(), f8);
    EXPECT_FALSE(zeroSpeed.calculateISO());
    EXPECT_EQ(zeroSpeed.iso(), 100);

    Exposure zeroIso(1, 0, f8, 0, 0);
    zeroIso.setEv(12);
    EXPECT_FALSE(zeroIso.calculateEV());
    EXPECT_FALSE(zeroIso.calculateShutterSpeed());
    EXPECT_EQ(zeroIso.shutterSpeed(), 1);

    Exposure noAperture(1, 100, Aperture(), 0, 0);
    noAperture.setEv(12);
    EXPECT_FALSE(noAperture.calculateShutterSpeed());
    EXPECT_FALSE(noAperture.calculateISO());

    Exposure infiniteEv(1, 100, f8, 0, 0);
    infiniteEv.setEv(INFINITY);
    EXPECT_FALSE(infiniteEv.calculateShutterSpeed());
    EXPECT_EQ(infiniteEv.shutterSpeed(), 1);
}

}  // namespace
}  // namespace skyvela::test
