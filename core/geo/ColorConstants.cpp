#include "core/geo/ColorConstants.h"

#include <algorithm>
#include <cmath>

namespace skyvela {

RGBAColor RGBAColor::hsb(double hue, double saturation, double brightness, double a) {
    hue = hue - std::floor(hue);
    saturation = std::clamp(saturation, 0.0, 1.0);
    brightness = std::clamp(brightness, 0.0, 1.0);
    const double h6 = hue * 6.0;
    const int sector = static_cast<int>(h6) % 6;
    const double f = h6 - std::floor(h6);
    const double p = brightness * (1.0 - saturation);
    const double q = brightness * (1.0 - saturation * f);
    const double t = brightness * (1.0 - saturation * (1.0 - f));
    double r = 0, g = 0, b = 0;
    switch (sector) {
        case 0: r = brightness, g = t, b = p; break;
        case 1: r = q, g = brightness, b = p; break;
        case 2: r = p, g = brightness, b = t; break;
        case 3: r = p, g = q, b = brightness; break;
        case 4: r = t, g = p, b = brightness; break;
        default: r = brightness, g = p, b = q; break;
    }
    return RGBAColor{r, g, b, a, Space::RGB, std::nullopt};
}

RGBAColor RGBAColor::resolved(bool darkStyle) const {
    RGBAColor c = *this;
    if (darkStyle && dark) {
        c.red = (*dark)[0];
        c.green = (*dark)[1];
        c.blue = (*dark)[2];
        c.alpha = (*dark)[3];
    }
    c.dark.reset();
    return c;
}

namespace {
RGBAColor rgb(int r, int g, int b, double a = 1.0) { return RGBAColor::rgb255(r, g, b, a); }
}  // namespace

RGBAColor ColorConstants::menuBackgroundColor() { return rgb(31, 31, 31); }
RGBAColor ColorConstants::menuButtonColor() { return rgb(58, 58, 58); }
RGBAColor ColorConstants::menuTextButtonColor() { return rgb(146, 146, 146); }
RGBAColor ColorConstants::panelColor() { return rgb(40, 40, 40); }
RGBAColor ColorConstants::switchBackgroundColor() { return rgb(103, 103, 103); }
RGBAColor ColorConstants::searchBarColor() { return rgb(82, 82, 82); }
RGBAColor ColorConstants::panelTextColor() { return RGBAColor::white(1.0); }
RGBAColor ColorConstants::tableTextColor() { return RGBAColor::white(1.0); }
RGBAColor ColorConstants::timeWheelTextColor() { return RGBAColor::white(1.0); }
RGBAColor ColorConstants::milkyWayColor() { return RGBAColor::white(1.0); }
RGBAColor ColorConstants::skyvelaLightGrayColor() { return skyvelaLightGrayColorWithAlpha(1.0f); }
RGBAColor ColorConstants::skyvelaLightGrayColorWithAlpha(float a) { return rgb(167, 167, 167, a); }
RGBAColor ColorConstants::skyvelaBlue() { return skyvelaBlueWithAlpha(1.0f); }
RGBAColor ColorConstants::skyvelaBlueWithAlpha(float a) { return rgb(63, 197, 226, a); }
RGBAColor ColorConstants::skyvelaRed() { return skyvelaRedWithAlpha(1.0f); }
RGBAColor ColorConstants::skyvelaRedWithAlpha(float a) { return rgb(250, 79, 16, a); }
RGBAColor ColorConstants::skyvelaYellow() { return skyvelaYellowWithAlpha(1.0f); }
RGBAColor ColorConstants::skyvelaYellowWithAlpha(float a) { return rgb(252, 217, 29, a); }
RGBAColor ColorConstants::sunColorWithAlpha(float a) { return rgb(250, 219, 61, a); }
RGBAColor ColorConstants::moonColorWithAlpha(float a) { return rgb(26, 174, 206, a); }
RGBAColor ColorConstants::sunRiseLineColor() { return skyvelaYellow(); }
RGBAColor ColorConstants::sunRiseLineColorWithAlpha(float a) { return skyvelaYellowWithAlpha(a); }
RGBAColor ColorConstants::sunSetLineColor() { return sunSetLineColorWithAlpha(1.0f); }
RGBAColor ColorConstants::sunSetLineColorWithAlpha(float a) { return rgb(250, 79, 16, a); }
RGBAColor ColorConstants::moonRiseLineColor() { return skyvelaBlue(); }
RGBAColor ColorConstants::moonRiseLineColorWithAlpha(float a) { return skyvelaBlueWithAlpha(a); }
RGBAColor ColorConstants::moonSetLineColor() { return moonSetLineColorWithAlpha(1.0f); }
RGBAColor ColorConstants::moonSetLineColorWithAlpha(float a) { return rgb(30, 52, 122, a); }
RGBAColor ColorConstants::goldenHourLayerColor() { return goldenHourLayerColorWithAlpha(1.0f); }
RGBAColor ColorConstants::goldenHourLayerColorWithAlpha(float a) { return rgb(250, 79, 16, a); }
RGBAColor ColorConstants::civilTwiligthLayerColor() { return civilTwiligthLayerColorWithAlpha(1.0f); }
RGBAColor ColorConstants::civilTwiligthLayerColorWithAlpha(float a) { return rgb(27, 134, 251, a); }
RGBAColor ColorConstants::nauticalTwilightLayerColor() { return nauticalTwilightLayerColorWithAlpha(1.0f); }
RGBAColor ColorConstants::nauticalTwilightLayerColorWithAlpha(float a) { return rgb(28, 73, 220, a); }
RGBAColor ColorConstants::astronomicalTwilightLayerColor() { return astronomicalTwilightLayerColorWithAlpha(1.0f); }
RGBAColor ColorConstants::astronomicalTwilightLayerColorWithAlpha(float a) { return rgb(0, 28, 158, a); }
RGBAColor ColorConstants::oldAstronomicalTwilightLayerColor() { return rgb(30, 52, 152); }
RGBAColor ColorConstants::nightLayerColor() { return nightLayerColorWithAlpha(1.0f); }
RGBAColor ColorConstants::nightLayerColorWithAlpha(float a) { return rgb(0, 0, 0, a); }
RGBAColor ColorConstants::galacticCenterRiseLineColor() { return galacticCenterRiseLineColorWithAlpha(1.0f); }
RGBAColor ColorConstants::galacticCenterRiseLineColorWithAlpha(float a) { return rgb(146, 146, 146, a); }
RGBAColor ColorConstants::galacticCenterSetLineColor() { return galacticCenterSetLineColorWithAlpha(1.0f); }
RGBAColor ColorConstants::galacticCenterSetLineColorWithAlpha(float a) { return rgb(58, 58, 58, a); }
RGBAColor ColorConstants::milkyWayColorWithAlpha(float a) { return rgb(255, 255, 255, a); }
RGBAColor ColorConstants::sunPathColor() { return skyvelaYellow(); }
RGBAColor ColorConstants::sunPathColorWithAlpha(float a) { return skyvelaYellowWithAlpha(a); }
RGBAColor ColorConstants::moonPathColor() { return skyvelaBlue(); }
RGBAColor ColorConstants::timeWheelErrorTextColor() { return skyvelaRed(); }
RGBAColor ColorConstants::timeWheelWarningTextColor() { return skyvelaYellow(); }
RGBAColor ColorConstants::timeWheelHourSeparatorLineColor() { return timeWheelHourSeparatorLineColorWithAlpha(1.0f); }
RGBAColor ColorConstants::timeWheelHourSeparatorLineColorWithAlpha(float a) { return rgb(45, 45, 45, a); }
RGBAColor ColorConstants::timeWheelElevetionSeparationLineColor() {
    return timeWheelElevetionSeparationLineColorWithAlpha(1.0f);
}
RGBAColor ColorConstants::timeWheelElevetionSeparationLineColorWithAlpha(float a) { return rgb(45, 45, 45, a); }
RGBAColor ColorConstants::timeWheelDayBackgroundColor() { return rgb(175, 241, 255); }
RGBAColor ColorConstants::shadowSectorColorWithAlpha(float a) { return rgb(12, 12, 12, a); }
RGBAColor ColorConstants::shadowColor() { return RGBAColor::white(0.0, 0.5); }

RGBAColor ColorConstants::componentBackgroundColor() {
    RGBAColor c = RGBAColor::white(1.0);
    c.dark = std::array<double, 4>{0.0, 0.0, 0.0, 1.0};
    return c;
}

RGBAColor ColorConstants::interpolatedMoonShadowColor(double factor) {
    return RGBAColor::hsb(0.5305555555555556, 0.72, 0.89 * factor, 1.0);
}

RGBAColor ColorConstants::colorByChangingAlphaTo(const RGBAColor& color, double alpha) {
    RGBAColor c = color.resolved(false);
    if (color.space == RGBAColor::Space::Gray) c.green = c.blue = c.red;
    c.space = RGBAColor::Space::RGB;
    c.alpha = alpha;
    return c;
}

RGBAColor ColorConstants::interpolateStartColor(const RGBAColor& start, const RGBAColor& end, double percentage,
                                                double alpha) {
    const float p = static_cast<float>(percentage);
    const auto blend = [p](double s, double e) {
        return static_cast<double>(static_cast<float>(s) * (1.0f - p) + static_cast<float>(e) * p);
    };
    RGBAColor c;
    c.red = blend(start.red, end.red);
    c.green = blend(start.green, end.green);
    c.blue = blend(start.blue, end.blue);
    c.alpha = alpha == -1.0 ? blend(start.alpha, end.alpha) : alpha;
    return c;
}

RGBAColor ColorConstants::toGrayScale(const RGBAColor& color) {
    if (color.space == RGBAColor::Space::Gray) return color;
    const float g = 0.299f * static_cast<float>(color.red) + 0.587f * static_cast<float>(color.green) +
                    0.114f * static_cast<float>(color.blue);
    return RGBAColor{g, g, g, color.alpha, RGBAColor::Space::RGB, std::nullopt};
}

RGBAColor ColorConstants::shadowWithBlackColorWithAlpha(const RGBAColor& color, double x) {
    const float a = static_cast<float>(color.alpha);
    const float xf = static_cast<float>(x);
    const float b = xf * (1.0f - a) + a;
    if (b == 0.0f) return RGBAColor{0, 0, 0, 1.0, RGBAColor::Space::Gray, std::nullopt};
    const float k = (1.0f - xf) * a;
    return RGBAColor{k * static_cast<float>(color.red), k * static_cast<float>(color.green),
                     k * static_cast<float>(color.blue), b, RGBAColor::Space::RGB, std::nullopt};
}

HSVValue ColorConstants::RGBtoHSV(double r, double g, double b) {
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    HSVValue hsv;
    hsv.value = mx;
    hsv.saturation = mx == 0.0 ? 0.0 : 1.0 - mn / mx;
    if (mx == mn) {
        hsv.hue = 0.0;
    } else if (r == mx) {
        hsv.hue = std::fmod(60.0 * (g - b) / (mx - mn), 360.0);
    } else if (g == mx) {
        hsv.hue = 120.0 + 60.0 * (b - r) / (mx - mn);
    } else {
        hsv.hue = 240.0 + 60.0 * (r - g) / (mx - mn);
    }
    return hsv;
}

}  // namespace skyvela
