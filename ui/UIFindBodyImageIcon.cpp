#include "ui/UIFindBodyImageIcon.h"

#include <algorithm>

#include "core/astro/MoonPhase.h"
#include "core/geo/ColorConstants.h"
#include "platform/graphics/GraphicsContext.h"
#include "ui/MoonShadow.h"
#include "ui/UIColor.h"
#include "ui/UIMoonPhaseImageView.h"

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

void UIFindBodyImageIcon::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    platform::View::draw(ctx, rect);
    const platform::Rect b = bounds();
    const double side = std::min(b.size.width, b.size.height) * 0.7;
    const platform::Rect square{(b.size.width - side) / 2, (b.size.height - side) / 2, side, side};
    if (body_ == 0) {
        ctx.setFillColor(uiColor(ColorConstants::skyvelaYellow()));
        ctx.fillEllipse(square);
        return;
    }
    static const std::shared_ptr<platform::Image> moon = platform::Image::named("moon");
    auto image = MoonShadow::drawShadowOnMoonImage(moon, zenithAngle, static_cast<ephemeris::MoonPhaseType>(moonPhaseType()),
                                                   sunElevation, phaseIllumination, false);
    if (!image) return;
    ctx.saveGState();
    ctx.setAlpha(UIMoonPhaseImageView::alphaForElevation(elevation));
    // The composition comes upside down: drawn flipped, the face is upright.
    ctx.translate(0, square.origin.y * 2 + square.size.height);
    ctx.scale(1, -1);
    ctx.drawImage(*image, square);
    ctx.restoreGState();
}

}  // namespace skyvela
