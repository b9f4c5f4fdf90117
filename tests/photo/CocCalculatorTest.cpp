#include <cmath>

#include "PhotoTestSupport.h"
#include "photo/CocCalculator.h"

namespace skyvela::test {
namespace {

using CocCalculatorModel = PhotoTest;

TEST_F(CocCalculatorModel, AdjustedForPrintAndViewer) {
    struct Case {
        int eyesight;
        float width, height, distance, adjusted;
    } cases[] = {
        {0, 0.254f, 0.2032f, 0.254f, 0.030000001f},
        {1, 0.254f, 0.2032f, 0.254f, 0.009f},
        {0, 0.508f, 0.4064f, 0.254f, 0.015f},
        {0, 0.254f, 0.2032f, 0.508f, 0.06f},
    };
    for (const auto& c : cases) {
        CocCalculator calculator;
        calculator.setCameraCoc(0.03f);
        calculator.setEyesight(c.eyesight);
        calculator.setPrintWidth(c.width);
        calculator.setPrintHeight(c.height);
        calculator.setViewingDistance(c.distance);
        EXPECT_FLOAT_EQ(*calculator.adjustedCoc(), c.adjusted) << c.eyesight << " " << c.width << " " << c.distance;
    }
    CocCalculator defaults;
    defaults.setCameraCoc(0.03f);
    EXPECT_EQ(*defaults.adjustedCoc(), 0.030000001f);  // k is not exactly 1
}

TEST_F(CocCalculatorModel, TypedValueAndPrintWithoutSize) {
    CocCalculator calculator;
    calculator.setCameraCoc(0.03f);
    calculator.setAutoCalculateCoc(false);
    ASSERT_TRUE(calculator.setAdjustedCoc(0.025f));
    EXPECT_EQ(*calculator.adjustedCoc(), 0.025f);  // not recalculated
    EXPECT_FALSE(calculator.setAdjustedCoc(NAN));
    EXPECT_EQ(*calculator.adjustedCoc(), 0.025f);

    calculator.setAutoCalculateCoc(true);
    ASSERT_TRUE(calculator.adjustedCoc());
    calculator.setPrintWidth(0);
    calculator.setPrintHeight(0);
    EXPECT_FALSE(calculator.adjustedCoc());  // no finite value: reported, not kept
    platform::PlistDict archive;
    calculator.encodeWithCoder(archive);
    EXPECT_EQ(static_cast<float>(archive.at("coc_adjusted").doubleValue()), 0.030000001f);
}

TEST_F(CocCalculatorModel, ArchiveRoundTripAndMissingKeys) {
    CocCalculator calculator;
    calculator.setEyesight(1);
    calculator.setPrintWidth(0.3f);
    calculator.setPrintHeight(0.2f);
    calculator.setViewingDistance(0.5f);
    calculator.setAutoCalculateCoc(false);
    calculator.setAdjustedCoc(0.012f);
    calculator.setCameraCoc(0.03f);
    platform::PlistDict archive;
    calculator.encodeWithCoder(archive);
    EXPECT_EQ(archive.size(), 6u);

    const CocCalculator read(archive);
    EXPECT_EQ(read.eyesight(), 1);
    EXPECT_EQ(read.printWidth(), 0.3f);
    EXPECT_EQ(read.printHeight(), 0.2f);
    EXPECT_EQ(read.viewingDistance(), 0.5f);
    EXPECT_FALSE(read.autoCalculateCoc());
    EXPECT_EQ(read.cameraCoc(), 0);  // not archived
    EXPECT_EQ(CocCalculator(archive).adjustedCoc(), 0.012f);

    const CocCalculator old({{"coc_eyesight", 0}, {"coc_print_width", 0.254}});
    EXPECT_TRUE(old.autoCalculateCoc());
    EXPECT_EQ(old.printHeight(), 0);
    EXPECT_EQ(CocCalculator(platform::PlistDict{}).eyesight(), 0);
    CocCalculator oldCopy = old;
    oldCopy.setAutoCalculateCoc(false);
    EXPECT_EQ(oldCopy.adjustedCoc(), 0);

    EXPECT_EQ(CocCalculator::stringForEyeSight(3), "20/20 vision");
    EXPECT_EQ(CocCalculator::eyeSightOptions(),
              (std::vector<std::string>{"Manufacturer standard", "20/20 vision"}));
}

}  // namespace
}  // namespace skyvela::test
