#pragma once
// The application's palette: every named colour of the interface and of the drawings (menu,
// panels, time wheel, lines of the sun, the moon and the galactic centre, twilight layers,
// shadows), and a few colour computations.
#include "core/geo/RGBAColor.h"

namespace skyvela {

struct HSVValue {
    double hue = 0.0;         // degrees
    double saturation = 0.0;  // 0…1
    double value = 0.0;       // 0…1
};

struct ColorConstants {
    static RGBAColor menuBackgroundColor();
    static RGBAColor menuButtonColor();
    static RGBAColor menuTextButtonColor();
    static RGBAColor panelColor();
    static RGBAColor switchBackgroundColor();
    static RGBAColor searchBarColor();
    static RGBAColor panelTextColor();
    static RGBAColor tableTextColor();
    static RGBAColor timeWheelTextColor();
    static RGBAColor milkyWayColor();
    static RGBAColor skyvelaLightGrayColor();
    static RGBAColor skyvelaLightGrayColorWithAlpha(float alpha);
    static RGBAColor skyvelaBlue();
    static RGBAColor skyvelaBlueWithAlpha(float alpha);
    static RGBAColor skyvelaRed();
    static RGBAColor skyvelaRedWithAlpha(float alpha);
    static RGBAColor skyvelaYellow();
    static RGBAColor skyvelaYellowWithAlpha(float alpha);
    static RGBAColor sunColorWithAlpha(float alpha);
    static RGBAColor moonColorWithAlpha(float alpha);
    static RGBAColor sunRiseLineColor();
    static RGBAColor sunRiseLineColorWithAlpha(float alpha);
    static RGBAColor sunSetLineColor();
    static RGBAColor sunSetLineColorWithAlpha(float alpha);
    static RGBAColor moonRiseLineColor();
    static RGBAColor moonRiseLineColorWithAlpha(float alpha);
    static RGBAColor moonSetLineColor();
    static RGBAColor moonSetLineColorWithAlpha(float alpha);
    static RGBAColor goldenHourLayerColor();
    static RGBAColor goldenHourLayerColorWithAlpha(float alpha);
    static RGBAColor civilTwiligthLayerColor();
    static RGBAColor civilTwiligthLayerColorWithAlpha(float alpha);
    static RGBAColor nauticalTwilightLayerColor();
    static RGBAColor nauticalTwilightLayerColorWithAlpha(float alpha);
    static RGBAColor astronomicalTwilightLayerColor();
    static RGBAColor astronomicalTwilightLayerColorWithAlpha(float alpha);
    static RGBAColor oldAstronomicalTwilightLayerColor();
    static RGBAColor nightLayerColor();
    static RGBAColor nightLayerColorWithAlpha(float alpha);
    static RGBAColor galacticCenterRiseLineColor();
    static RGBAColor galacticCenterRiseLineColorWithAlpha(float alpha);
    static RGBAColor galacticCenterSetLineColor();
    static RGBAColor galacticCenterSetLineColorWithAlpha(float alpha);
    static RGBAColor milkyWayColorWithAlpha(float alpha);
    static RGBAColor sunPathColor();
    static RGBAColor sunPathColorWithAlpha(float alpha);
    static RGBAColor moonPathColor();
    static RGBAColor timeWheelErrorTextColor();
    static RGBAColor timeWheelWarningTextColor();
    static RGBAColor timeWheelHourSeparatorLineColor();
    static RGBAColor timeWheelHourSeparatorLineColorWithAlpha(float alpha);
    static RGBAColor timeWheelElevetionSeparationLineColor();
    static RGBAColor timeWheelElevetionSeparationLineColorWithAlpha(float alpha);
    static RGBAColor timeWheelDayBackgroundColor();
    static RGBAColor shadowSectorColorWithAlpha(float alpha);
    static RGBAColor shadowColor();
    // Black in the dark interface style, white otherwise.
    static RGBAColor componentBackgroundColor();
    // Hue 191°, saturation 0.72, brightness 0.89 × factor.
    static RGBAColor interpolatedMoonShadowColor(double factor);

    // --- Computations ---------------------------------------------------------------------
    // The same colour with a new alpha; a grey becomes an RGB colour of its white level.
    static RGBAColor colorByChangingAlphaTo(const RGBAColor& color, double alpha);
    // Red, green and blue blended at p (single precision); the alphas blended too when alpha is
    // -1, else the given alpha.
    static RGBAColor interpolateStartColor(const RGBAColor& start, const RGBAColor& end, double percentage,
                                           double alpha);
    // An RGB colour's luminance grey (0.299 r + 0.587 g + 0.114 b) with its alpha; a grey unchanged.
    static RGBAColor toGrayScale(const RGBAColor& color);
    static double getAlpha(const RGBAColor& color) { return color.alpha; }
    // The colour seen under black of alpha x.
    static RGBAColor shadowWithBlackColorWithAlpha(const RGBAColor& color, double x);
    static HSVValue RGBtoHSV(double red, double green, double blue);
};

}  // namespace skyvela
