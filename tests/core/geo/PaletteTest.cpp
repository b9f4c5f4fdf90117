#include <gtest/gtest.h>

#include <functional>

#include "core/geo/ColorConstants.h"

using namespace skyvela;
using C = ColorConstants;

namespace {
void expectRgb(const RGBAColor& c, int r, int g, int b, double a = 1.0) {
    EXPECT_DOUBLE_EQ(c.red * 255.0, r);
    EXPECT_DOUBLE_EQ(c.green * 255.0, g);
    EXPECT_DOUBLE_EQ(c.blue * 255.0, b);
    EXPECT_DOUBLE_EQ(c.alpha, a);
}
}  // namespace

TEST(Palette, NamedColours) {
    const struct { const char* name; std::function<RGBAColor()> plain; std::function<RGBAColor(float)> withAlpha; int r, g, b; } cases[] = {
        {"menuBackground", C::menuBackgroundColor, nullptr, 31, 31, 31},
        {"menuButton", C::menuButtonColor, nullptr, 58, 58, 58},
        {"menuTextButton", C::menuTextButtonColor, nullptr, 146, 146, 146},
        {"panel", C::panelColor, nullptr, 40, 40, 40},
        {"switchBackground", C::switchBackgroundColor, nullptr, 103, 103, 103},
        {"searchBar", C::searchBarColor, nullptr, 82, 82, 82},
        {"lightGray", C::skyvelaLightGrayColor, C::skyvelaLightGrayColorWithAlpha, 167, 167, 167},
        {"blue", C::skyvelaBlue, C::skyvelaBlueWithAlpha, 63, 197, 226},
        {"red", C::skyvelaRed, C::skyvelaRedWithAlpha, 250, 79, 16},
        {"yellow", C::skyvelaYellow, C::skyvelaYellowWithAlpha, 252, 217, 29},
        {"sun", nullptr, C::sunColorWithAlpha, 250, 219, 61},
        {"moon", nullptr, C::moonColorWithAlpha, 26, 174, 206},
        {"sunRise", C::sunRiseLineColor, C::sunRiseLineColorWithAlpha, 252, 217, 29},
        {"sunSet", C::sunSetLineColor, C::sunSetLineColorWithAlpha, 250, 79, 16},
        {"moonRise", C::moonRiseLineColor, C::moonRiseLineColorWithAlpha, 63, 197, 226},
        {"moonSet", C::moonSetLineColor, C::moonSetLineColorWithAlpha, 30, 52, 122},
        {"golden", C::goldenHourLayerColor, C::goldenHourLayerColorWithAlpha, 250, 79, 16},
        {"civil", C::civilTwiligthLayerColor, C::civilTwiligthLayerColorWithAlpha, 27, 134, 251},
        {"nautical", C::nauticalTwilightLayerColor, C::nauticalTwilightLayerColorWithAlpha, 28, 73, 220},
        {"astronomical", C::astronomicalTwilightLayerColor, C::astronomicalTwilightLayerColorWithAlpha, 0, 28, 158},
        {"oldAstronomical", C::oldAstronomicalTwilightLayerColor, nullptr, 30, 52, 152},
        {"night", C::nightLayerColor, C::nightLayerColorWithAlpha, 0, 0, 0},
        {"gcRise", C::galacticCenterRiseLineColor, C::galacticCenterRiseLineColorWithAlpha, 146, 146, 146},
        {"gcSet", C::galacticCenterSetLineColor, C::galacticCenterSetLineColorWithAlpha, 58, 58, 58},
        {"milkyWay", nullptr, C::milkyWayColorWithAlpha, 255, 255, 255},
        {"sunPath", C::sunPathColor, C::sunPathColorWithAlpha, 252, 217, 29},
        {"moonPath", C::moonPathColor, nullptr, 63, 197, 226},
        {"wheelError", C::timeWheelErrorTextColor, nullptr, 250, 79, 16},
        {"wheelWarning", C::timeWheelWarningTextColor, nullptr, 252, 217, 29},
        {"wheelHour", C::timeWheelHourSeparatorLineColor, C::timeWheelHourSeparatorLineColorWithAlpha, 45, 45, 45},
        {"wheelElevation", C::timeWheelElevetionSeparationLineColor, C::timeWheelElevetionSeparationLineColorWithAlpha, 45, 45, 45},
        {"wheelDay", C::timeWheelDayBackgroundColor, nullptr, 175, 241, 255},
        {"shadowSector", nullptr, C::shadowSectorColorWithAlpha, 12, 12, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.plain) expectRgb(c.plain(), c.r, c.g, c.b);
        if (c.withAlpha) expectRgb(c.withAlpha(0.25f), c.r, c.g, c.b, 0.25);
    }
    for (const auto& white : {C::panelTextColor(), C::tableTextColor(), C::timeWheelTextColor(), C::milkyWayColor()}) {
        EXPECT_EQ(white, RGBAColor::white(1.0));
    }
    EXPECT_EQ(C::shadowColor(), RGBAColor::white(0.0, 0.5));
    EXPECT_EQ(C::componentBackgroundColor().resolved(false), RGBAColor::white(1.0));
    EXPECT_TRUE(C::componentBackgroundColor().isDynamic());
    EXPECT_EQ(C::componentBackgroundColor().resolved(true), RGBAColor::white(0.0));
}

TEST(Palette, MoonShadowHue) {
    const auto c = C::interpolatedMoonShadowColor(0.5);
    const auto hsv = C::RGBtoHSV(c.red, c.green, c.blue);
    EXPECT_NEAR(hsv.hue, 191.0, 1e-9);
    EXPECT_NEAR(hsv.saturation, 0.72, 1e-12);
    EXPECT_NEAR(hsv.value, 0.445, 1e-12);
}

TEST(Palette, Computations) {
    const auto red = RGBAColor::rgb255(255, 0, 0, 0.5);
    const auto blue = RGBAColor::rgb255(0, 0, 255, 1.0);
    EXPECT_EQ(C::interpolateStartColor(red, blue, 0.0, -1.0), red);
    EXPECT_EQ(C::interpolateStartColor(red, blue, 1.0, -1.0), blue);
    const auto mid = C::interpolateStartColor(red, blue, 0.25, 0.3);
    EXPECT_DOUBLE_EQ(mid.red, 0.75);
    EXPECT_DOUBLE_EQ(mid.blue, 0.25);
    EXPECT_DOUBLE_EQ(mid.alpha, 0.3);
    EXPECT_DOUBLE_EQ(C::interpolateStartColor(red, blue, 0.5, -1.0).alpha, 0.75);

    const auto grey = C::toGrayScale(red);
    EXPECT_FLOAT_EQ(static_cast<float>(grey.red), 0.299f);
    EXPECT_EQ(grey.green, grey.red);
    EXPECT_EQ(grey.alpha, 0.5);
    EXPECT_EQ(C::toGrayScale(RGBAColor::white(0.3, 0.2)), RGBAColor::white(0.3, 0.2));

    const auto changed = C::colorByChangingAlphaTo(RGBAColor::white(0.4, 1.0), 0.1);
    EXPECT_EQ(changed, (RGBAColor{0.4, 0.4, 0.4, 0.1, RGBAColor::Space::RGB, std::nullopt}));
    EXPECT_EQ(C::getAlpha(changed), 0.1);

    const auto black = C::shadowWithBlackColorWithAlpha(RGBAColor::rgb255(200, 100, 50, 0.0), 0.0);
    EXPECT_EQ(black.red + black.green + black.blue, 0.0);
    const auto shaded = C::shadowWithBlackColorWithAlpha(RGBAColor{1.0, 0.5, 0.0, 0.5, RGBAColor::Space::RGB, std::nullopt}, 0.5);
    EXPECT_FLOAT_EQ(static_cast<float>(shaded.alpha), 0.75f);
    EXPECT_FLOAT_EQ(static_cast<float>(shaded.red), 0.25f);
    EXPECT_FLOAT_EQ(static_cast<float>(shaded.green), 0.125f);

    const struct { double r, g, b, h, s, v; } hsv[] = {
        {1, 0, 0, 0, 1, 1}, {0, 1, 0, 120, 1, 1}, {0, 0, 1, 240, 1, 1}, {1, 0, 1, -60, 1, 1},
        {0.5, 0.5, 0.5, 0, 0, 0.5}, {0, 0, 0, 0, 0, 0}, {1, 0.5, 0, 30, 1, 1},
    };
    for (const auto& c : hsv) {
        const auto out = C::RGBtoHSV(c.r, c.g, c.b);
        EXPECT_DOUBLE_EQ(out.hue, c.h);
        EXPECT_DOUBLE_EQ(out.saturation, c.s);
        EXPECT_DOUBLE_EQ(out.value, c.v);
    }
}
