/*
 * Draws the eclipse window from stored sun and moon positions and a copy of one eclipse record,
 * solar or lunar. Positions go in first through updatePositions, which requests no redraw. The
 * record follows through updateSunEclipseTimes or updateMoonEclipseTimes, which drop the other
 * kind and request drawing; the solar one needs the positions and moment already set for its
 * opacity and sky colour. scene() turns this state into discs and shades without changing it, and
 * draw() paints the result.
 */
#include "planner/screen/panel/UIEclipseViewer.h"

#include <algorithm>
#include <cmath>

#include "core/astro/EkMath.h"
#include "core/geo/ColorConstants.h"
#include "platform/graphics/GraphicsContext.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {

RGBAColor blueSky() { return ColorConstants::skyvelaBlue(); }
RGBAColor blackSky() { return RGBAColor::rgb255(0, 0, 0); }
platform::Color blend(const RGBAColor& a, const RGBAColor& b, double p) {
    return uiColor(ColorConstants::interpolateStartColor(a, b, p, 1.0));
}

}  // namespace

std::shared_ptr<UIEclipseViewer> UIEclipseViewer::create(platform::Rect frame) {
    return platform::makeShared<UIEclipseViewer>(frame);
}

void UIEclipseViewer::setUp() {
    platform::View::setUp();
    setClipsToBounds(true);  // the moon may stand far outside the window
    totalEclipseImage_ = platform::Image::named("iconTotalEclipse");
    skyColor_ = uiColor(blueSky());
    umbraColor_ = uiColor(ColorConstants::skyvelaRed()).withAlpha(0.5);
    penumbraColor_ = platform::Color(0.6, 0.6, 0.6, 0.5);
}

// An azimuth of -180 stands for no position: scene() then returns the sky colour alone, so nothing
// but blue is painted. The eclipse records stay in place.
void UIEclipseViewer::resetView() {
    sunAzimuth_ = moonAzimuth_ = -180;
    skyColor_ = uiColor(blueSky());
    setNeedsDisplay();
}

void UIEclipseViewer::updatePositions(double sunAzimuth, double sunElevation, double sunAngularDiameter,
                                      double moonAzimuth, double moonElevation, double moonAngularDiameter,
                                      double currentMjd) {
    sunAzimuth_ = sunAzimuth;
    sunElevation_ = sunElevation;
    sunAngularDiameter_ = sunAngularDiameter;
    moonAzimuth_ = moonAzimuth;
    moonElevation_ = moonElevation;
    moonAngularDiameter_ = moonAngularDiameter;
    currentMjd_ = currentMjd;
}

// A null record clears the eclipse and leaves a plain sky. With the sun below 0 degrees the whole
// view fades to 0.4.
void UIEclipseViewer::updateSunEclipseTimes(const ephemeris::SunEclipseTimesResult* record) {
    sunEclipseInfo_.reset();
    if (record) sunEclipseInfo_ = *record;
    moonEclipseInfo_.reset();
    setAlpha(sunElevation_ >= 0 ? 1.0 : 0.4);
    calculateCurrentSkyColor();
    setNeedsDisplay();
}

void UIEclipseViewer::updateMoonEclipseTimes(const ephemeris::MoonEclipseTimesResult* record) {
    moonEclipseInfo_.reset();
    if (record) moonEclipseInfo_ = *record;
    sunEclipseInfo_.reset();
    setAlpha(1);
    calculateCurrentSkyColor();
    setNeedsDisplay();
}

// Picks the solar sky colour for currentMjd_ and does nothing without a solar record. The outer
// test removes t <= c1 and t >= c4, so each fraction below divides by a positive span even when
// two contact times coincide.
void UIEclipseViewer::calculateCurrentSkyColor() {
    if (!sunEclipseInfo_) return;
    const auto& e = *sunEclipseInfo_;
    const double t = currentMjd_;
    if (e.type == 0 || t <= e.c1 || t >= e.c4) {
        skyColor_ = uiColor(blueSky());
    } else if (e.type == 1) {
        // A partial eclipse darkens only as far as its magnitude, capped at 1. With magnitude 0.6,
        // the maximum gets the colour 0.6 of the way to black, and halfway from c1 to the maximum
        // the sky is half of that way there.
        const auto darkest = ColorConstants::interpolateStartColor(blueSky(), blackSky(), std::min(e.magnitude, 1.0), 1.0);
        skyColor_ = t < e.maximum ? blend(blueSky(), darkest, (t - e.c1) / (e.maximum - e.c1))
                                  : blend(darkest, blueSky(), (t - e.maximum) / (e.c4 - e.maximum));
    } else if (t >= e.c2 && t <= e.c3) {
        skyColor_ = uiColor(blackSky());
    } else if (t < e.c2) {
        skyColor_ = blend(blueSky(), blackSky(), (t - e.c1) / (e.c2 - e.c1));
    } else {
        skyColor_ = blend(blackSky(), blueSky(), (t - e.c3) / (e.c4 - e.c3));
    }
}

// The moon's outline fades as the eclipse deepens. p rises from 0 at c1 to 1 at the maximum and
// falls back to 0 at c4; scaled by the magnitude, it takes the line to zero at 0.3. With p 0.5 and
// magnitude 0.3, x is 0.15 and the alpha 0.5.
float UIEclipseViewer::calculateMoonLineAlpha() const {
    if (!sunEclipseInfo_) return 1;
    const auto& e = *sunEclipseInfo_;
    const double t = currentMjd_;
    if (e.type == 0 || t <= e.c1 || t >= e.c4) return 1;
    const double p = t < e.maximum ? (t - e.c1) / (e.maximum - e.c1) : 1 - (t - e.maximum) / (e.c4 - e.maximum);
    const double x = p * std::min(e.magnitude, 1.0);
    return x > 0.3 ? 0.0f : static_cast<float>(1 - x / 0.3);
}

// Horizontal points per degree of azimuth. The window's height spans 1 degree for a solar eclipse
// and 2 otherwise, and the cosine narrows azimuth steps towards the zenith: 44 points high at
// elevation 60 gives 22 for a solar eclipse.
double UIEclipseViewer::pixelPerDegreeForElevation(double elevation) const {
    const double k = sunEclipseInfo_ ? 1 : 2;
    return frame().height() / k * std::cos(elevation * M_PI / 180);
}

UIEclipseViewer::Scene UIEclipseViewer::scene() const {
    Scene s;
    s.sky = skyColor_;
    if (sunAzimuth_ == -180 || moonAzimuth_ == -180) return s;
    const double H = frame().height();
    const auto b = bounds();
    const double midX = b.midX(), midY = b.midY();
    double top = 0, bottom = 0, scale = H;
    const auto disc = [](double cx, double cy, double d) { return platform::Rect{cx - d / 2, cy - d / 2, d, d}; };
    if (sunEclipseInfo_) {
        const auto& e = *sunEclipseInfo_;
        const double t = currentMjd_;
        // The margin of 0.0002 days shows the symbol about 17 seconds before c2 and keeps it as
        // long after c3.
        s.totalSymbol = e.type == 3 && t >= e.c2 - 0.0002 && t <= e.c3 + 0.0002;
        s.sun = disc(midX, midY, H * sunAngularDiameter_);
        const double mx = midX + pixelPerDegreeForElevation(moonElevation_) * ephemeris::AngleDifference(moonAzimuth_, sunAzimuth_);
        // Screen y grows downwards, so a moon higher than the sun gets a smaller y.
        const double my = midY + (sunElevation_ - moonElevation_) * H;
        s.moon = disc(mx, my, H * moonAngularDiameter_);
        s.moonLineAlpha = calculateMoonLineAlpha();
        top = sunElevation_ + 0.5;
        bottom = sunElevation_ - 0.5;
    } else if (moonEclipseInfo_) {
        const auto& e = *moonEclipseInfo_;
        const double h = H / 2;
        scale = h;
        s.moon = disc(midX, midY, h * moonAngularDiameter_);
        double delta = e.shadowAzimuth - moonAzimuth_;
        // Takes the short way round the circle: a shadow at 179 and a moon at -179 give 358, which
        // becomes -2.
        if (delta > 180) delta -= 360;
        if (delta < -180) delta += 360;
        const double dx = pixelPerDegreeForElevation(e.shadowElevation) * delta;
        const double dy = (e.shadowElevation - moonElevation_) * h;
        // The record holds radii while disc() takes a diameter, hence the factor 2.
        s.penumbra = disc(midX + dx, midY - dy, h * 2 * e.penumbraRadius);
        s.umbra = disc(midX + dx, midY - dy, h * 2 * e.umbraRadius);
        top = moonElevation_ + 1;
        bottom = moonElevation_ - 1;
    } else {
        return s;
    }
    // top and bottom are the elevations of the window's edges. With the sun at 0.2 degrees they
    // are 0.7 and -0.3, so in a 44 point window the shade starts 30.8 points down. A negative top
    // shades everything.
    if (top < 0)
        s.horizonShade = b;
    else if (bottom < 0)
        s.horizonShade = platform::Rect{b.x(), b.y() + scale * top, b.width(), b.height() - scale * top};
    return s;
}

void UIEclipseViewer::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    const Scene s = scene();
    const auto b = bounds();
    ctx.setFillColor(s.sky);
    ctx.fillRect(b);
    const double H = frame().height();
    if (s.totalSymbol && totalEclipseImage_) ctx.drawImage(*totalEclipseImage_, {(b.width() - H) / 2, 0, H, H});
    if (sunEclipseInfo_ && s.sun && s.moon) {
        ctx.setFillColor(uiColor(ColorConstants::skyvelaYellow()));
        ctx.fillEllipse(*s.sun);
        // The moon is filled with the sky's own colour, so it seems to cut a piece out of the sun.
        // It must therefore be painted after the sun.
        ctx.setFillColor(s.sky);
        ctx.fillEllipse(*s.moon);
        ctx.setLineWidth(0.5);
        ctx.setStrokeColor(platform::Color(1, 1, 1, s.moonLineAlpha));
        ctx.strokeEllipse(*s.moon);
    } else if (moonEclipseInfo_ && s.moon) {
        ctx.setFillColor(platform::Color::whiteColor());
        ctx.fillEllipse(*s.moon);
        ctx.setFillColor(penumbraColor_);
        // scene() sets moon, penumbra and umbra together in its lunar branch, so the check on the
        // moon covers all three.
        ctx.fillEllipse(*s.penumbra);
        ctx.setFillColor(umbraColor_);
        ctx.fillEllipse(*s.umbra);
    }
    // Painted last, so the shade also dims the discs below the horizon.
    if (s.horizonShade) {
        ctx.setFillColor(platform::Color(0, 0, 0, 0.4));
        ctx.fillRect(*s.horizonShade);
    }
}

}  // namespace skyvela
