#include "ui/UIFindBodyImageIcon.h"

#include <algorithm>
#include <cmath>

#include "core/astro/MoonPhase.h"
#include "core/geo/ColorConstants.h"
#include "platform/graphics/GraphicsContext.h"
#include "ui/UIColor.h"

namespace skyvela {

void UIFindBodyImageIcon::setUp() {
    platform::View::setUp();
    setBackgroundColor(platform::Color::clearColor());
    setUserInteractionEnabled(false);
}

int UIFindBodyImageIcon::moonPhaseType() const {
    using T = ephemeris::MoonPhaseType;
    const bool crescent = phaseIllumination < 0.5f;
    return static_cast<int>(waxing ? (crescent ? T::WaxingCrescent : T::WaxingGibbous)
                                   : (crescent ? T::WaningCrescent : T::WaningGibbous));
}

platform::Color UIFindBodyImageIcon::backgroundColorFor(int body, float s) {
    if (body == 0) return uiColor(ColorConstants::timeWheelDayBackgroundColor());
    if (s < -18.0f) return uiColor(ColorConstants::interpolatedMoonShadowColor(0));
    if (s < -12.0f) return uiColor(ColorConstants::astronomicalTwilightLayerColor());
    if (s < -6.0f) return uiColor(ColorConstants::nauticalTwilightLayerColor());
    if (s <= -4.0f) return uiColor(ColorConstants::civilTwiligthLayerColor());
    if (s <= 6.0f) return uiColor(ColorConstants::goldenHourLayerColor());
    return uiColor(ColorConstants::interpolatedMoonShadowColor(1));
}

platform::Color UIFindBodyImageIcon::discColorFor(int body, float s) {
    if (body != 0) return platform::Color::whiteColor();
    if (s <= -4.0f) return platform::Color::blackColor();
    if (s <= 6.0f) return uiColor(ColorConstants::goldenHourLayerColor());
    return uiColor(ColorConstants::sunPathColor());
}

void UIFindBodyImageIcon::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    platform::View::draw(ctx, rect);
    const platform::Rect b = bounds();
    const double w = b.size.width, h = b.size.height, m = std::min(w, h);
    const platform::Color background = backgroundColorFor(body_, sunElevation);
    const platform::Color disc = discColorFor(body_, sunElevation);
    ctx.saveGState();
    ctx.setAlpha(elevation < 0.0f ? 0.4 : 1.0);
    ctx.beginTransparencyLayer();
    ctx.setShouldAntialias(true);
    ctx.setFillColor(background);
    ctx.fillRect({(w - m) / 2, (h - m) / 2, m, m});
    const double d = std::max(0.0, m - 27);
    const platform::Rect discRect{(w - d) / 2, (h - d) / 2, d, d};
    ctx.setFillColor(disc);
    ctx.fillEllipse(discRect);
    if (body_ != 0) {
        ctx.saveGState();
        ctx.translate(w / 2, h / 2);
        ctx.scale(1, -1);
        ctx.rotate(-zenithAngle);
        ctx.setFillColor(background);
        ctx.setStrokeColor(background);
        const double r = d / 2, g = waxing ? 1.0 : -1.0, p = phaseIllumination;
        if (p < 1.0f) {
            constexpr double kRad = 3.14159265358979323846 / 180.0;
            ctx.beginPath();
            ctx.moveTo({0, r});
            for (int a = 90; a <= 260; a += 10)
                ctx.addLineTo({-g * (2 * p - 1) * r * std::fabs(std::cos(a * kRad)), r * std::sin(a * kRad)});
            for (int a = 270; a <= 440; a += 10)
                ctx.addLineTo({-g * r * std::cos(a * kRad), (r + 2) * std::sin(a * kRad)});
            ctx.closePath();
            ctx.fillPath();
        }
        ctx.restoreGState();
        ctx.setStrokeColor(background);
        ctx.setLineWidth(1);
        ctx.strokeEllipse(discRect);
    }
    ctx.endTransparencyLayer();
    ctx.restoreGState();
}

}  // namespace skyvela
