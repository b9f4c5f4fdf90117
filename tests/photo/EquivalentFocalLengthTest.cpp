#include "PhotoTestSupport.h"
#include "photo/EquivalentFocalLength.h"

namespace skyvela::test {
namespace {

using FocalLengthMatchModel = PhotoTest;

EquivalentFocalLength fullFrameToApsC() {
    return EquivalentFocalLength(SensorSize(36, 24), SensorSize(23.5f, 15.6f), 0.03f, 0.019588f, 0.05f, 1, 1,
                                 Aperture(8, 8), 5);
}

TEST_F(FocalLengthMatchModel, SecondCameraFocalLengthAndStop) {
    auto model = fullFrameToApsC();
    EXPECT_EQ(model.circleOfConfusionCamera2(), 0.00002f);
    const FocalLengthMatch& match = model.calculateMatch();
    EXPECT_EQ(match.horizontal, 0.033f);
    EXPECT_EQ(match.vertical, 0.033f);
    EXPECT_EQ(match.diagonal, 0.033f);
    EXPECT_EQ(match.fstop, 5);
    ASSERT_TRUE(match.camera2Dof);
    EXPECT_NEAR(*Dof(0.033f, Aperture(8, 8), 5, 1, 1, 0.02f).calculateApertureForDOF(match.camera1Dof.depthOfField()),
                5.2093f, 0.0001f);
    EXPECT_EQ(match.camera2Dof->aperture().fstop(), 5);
    ASSERT_TRUE(match.camera2Fov);
    EXPECT_EQ(match.camera2Fov->focalLength(), 0.033f);
    EXPECT_NEAR(match.camera2Fov->diagonalAov(), match.camera1Fov.diagonalAov(), 1.0f);  // 33 mm is the whole-millimetre match
    EXPECT_EQ(&model.match(), &match);
}

TEST_F(FocalLengthMatchModel, IdenticalCamerasAndFixedLenses) {
    EquivalentFocalLength same(SensorSize(36, 24), SensorSize(36, 24), 0.03f, 0.03f, 0.0504f, 1, 1, Aperture(8, 8), 5);
    const auto& match = same.calculateMatch();
    EXPECT_EQ(match.horizontal, 0.05f);
    EXPECT_EQ(match.diagonal, 0.05f);
    EXPECT_EQ(match.fstop, 8);

    auto fixedAperture = fullFrameToApsC();
    fixedAperture.setIsCamera2FixedAperture(true);
    EXPECT_EQ(fixedAperture.calculateMatch().fstop, 0);
    EXPECT_FALSE(fixedAperture.match().camera2Dof);
    EXPECT_EQ(fixedAperture.match().diagonal, 0.033f);

    auto fixedFocal = fullFrameToApsC();
    fixedFocal.setIsCamera2FixedFocalLength(true);
    const auto& fixedMatch = fixedFocal.calculateMatch();
    EXPECT_EQ(fixedMatch.horizontal, 0);
    EXPECT_EQ(fixedMatch.diagonal, 0);
    EXPECT_FALSE(fixedMatch.camera2Fov);
    EXPECT_EQ(fixedMatch.fstop, 0);  // no focal length, no matching stop
}

TEST_F(FocalLengthMatchModel, CirclesOfConfusionAreRoundedToTheMicrometre) {
    auto model = fullFrameToApsC();
    struct Case {
        float mm, metres;
    } cases[] = {{0.0295f, 0.00003f}, {0.0294f, 0.000029f}, {0.03004626f, 0.00003f}, {0, 0}};
    for (const auto& c : cases) {
        model.setCircleOfConfusionCamera1(c.mm);
        EXPECT_EQ(model.circleOfConfusionCamera1(), c.metres) << c.mm;
    }
    model.setTeleconverter1(0);
    EXPECT_EQ(model.teleconverter(), 1);
}

}  // namespace
}  // namespace skyvela::test
