#include <cmath>

#include "PhotoTestSupport.h"
#include "photo/Fov.h"

namespace skyvela::test {
namespace {

// 36 x 24 mm, 50 mm, no teleconverter, subject at 5 m.
Fov fullFrame50(bool portrait = false) {
    Fov fov(36, 24, 0.05f, 1, 1, 5);
    fov.setIsPortrait(portrait);
    EXPECT_TRUE(fov.calculateFOVValues());
    return fov;
}

TEST(FovModel, AnglesAndFieldsOfView) {
    const Fov landscape = fullFrame50();
    const Fov portrait = fullFrame50(true);
    struct Row {
        float landscapeValue, portraitValue, want;
        const char* what;
    } rows[] = {
        {landscape.horizontalAov(), portrait.verticalAov(), 39.597752f, "horizontal angle"},
        {landscape.verticalAov(), portrait.horizontalAov(), 26.991467f, "vertical angle"},
        {landscape.diagonalAov(), portrait.diagonalAov(), 46.793003f, "diagonal angle"},
        {landscape.horizontalFov(), portrait.verticalFov(), 3.6f, "horizontal field"},
        {landscape.verticalFov(), portrait.horizontalFov(), 2.4f, "vertical field"},
        {landscape.diagonalFov(), portrait.diagonalFov(), 4.3266616f, "diagonal field"},
    };
    for (const auto& r : rows) {
        EXPECT_FLOAT_EQ(r.landscapeValue, r.want) << r.what;
        EXPECT_EQ(r.portraitValue, r.landscapeValue) << r.what;
    }
    EXPECT_EQ(landscape.aspectRatio(), 1.5f);
    EXPECT_EQ(portrait.aspectRatio(), 1 / 1.5f);
}

TEST(FovModel, InverseSolutions) {
    const Fov fov = fullFrame50();
    struct Case {
        std::optional<float> got;
        float want;
        const char* what;
    } cases[] = {
        {fov.calculateFocalLengthForHorizontalAoV(39.597752f), 0.05f, "focal for horizontal angle"},
        {fov.calculateFocalLengthForVerticalAoV(fov.verticalAov()), 0.05f, "focal for vertical angle"},
        {fov.calculateFocalLengthForDiagonalAoV(fov.diagonalAov()), 0.05f, "focal for diagonal angle"},
        {fov.calculateFocalLengthForHorizontalFoV(3.6f), 0.05f, "focal for horizontal field"},
        {fov.calculateFocalLengthForVerticalFoV(1.2f), 0.1f, "focal for vertical field"},
        {fov.calculateFocalLengthForDiagonalFoV(fov.diagonalFov()), 0.05f, "focal for diagonal field"},
        {fov.calculateSubjectDistanceForHorizontalFoV(7.2f), 10, "distance for horizontal field"},
        {fov.calculateSubjectDistanceForVerticalFoV(2.4f), 5, "distance for vertical field"},
        {fov.calculateSubjectDistanceForDiagonalFoV(fov.diagonalFov()), 5, "distance for diagonal field"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.got) << c.what;
        EXPECT_FLOAT_EQ(*c.got, c.want) << c.what;
    }

    Fov withTeleconverter(36, 24, 0.05f, 2, 1, 5);
    EXPECT_EQ(*withTeleconverter.calculateFocalLengthForHorizontalAoV(39.597752f), 0.025f);

    EXPECT_FALSE(fov.calculateFocalLengthForHorizontalAoV(0));
    EXPECT_FALSE(fov.calculateFocalLengthForHorizontalFoV(0));
    EXPECT_FALSE(fov.calculateSubjectDistanceForSensorSize(0, 2));
}

TEST(FovModel, TeleconvertersAndInvalidFocalLength) {
    Fov fov(36, 24, 0.05f, 1, 1, 5);
    fov.setTeleconverter1(0);
    fov.setTeleconverter2(-1);
    ASSERT_TRUE(fov.calculateFOVValues());
    EXPECT_EQ(fov.horizontalAov(), fullFrame50().horizontalAov());

    fov.setFocalLength(0);
    EXPECT_FALSE(fov.calculateFOVValues());
    EXPECT_EQ(fov.horizontalFov(), 3.6f);  // unchanged
}

TEST(FovModel, SubjectDistanceForAnObject) {
    for (bool portrait : {false, true}) {
        FovSubjectDistance model(36, 24, 0.05f, 1, 1, 2, 2);
        model.setIsPortrait(portrait);
        EXPECT_EQ(*model.calculateMinimumSubjectDistance(), 4.1666665f) << portrait;  // the 24 mm side decides
    }
    FovSubjectDistance wide(36, 24, 0.05f, 1, 1, 7.2f, 1);
    EXPECT_EQ(*wide.calculateMinimumSubjectDistance(), 10);
    wide.setIsPortrait(true);  // the 7.2 m width now meets the 24 mm side
    EXPECT_EQ(*wide.calculateMinimumSubjectDistance(), 15);
    wide.setTeleconverter1(0);
    EXPECT_EQ(wide.teleconverter(), 1);

    FovSubjectDistance noSensor(0, 0, 0.05f, 1, 1, 2, 2);
    EXPECT_FALSE(noSensor.calculateMinimumSubjectDistance());
}

}  // namespace
}  // namespace skyvela::test
