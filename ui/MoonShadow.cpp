#include "ui/MoonShadow.h"

#include <cmath>
#include <mutex>
#include <numbers>

#include "core/astro/BodyInfoMoonEvent.h"
#include "core/geo/ColorConstants.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Screen.h"
#include "ui/UIColor.h"

namespace skyvela {

using ephemeris::MoonPhaseType;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

constexpr float kShadowDegToRad = std::numbers::pi_v<float> / 180.0f;

bool isWaning(MoonPhaseType phase) {
    return phase == MoonPhaseType::LastQuarter || phase == MoonPhaseType::WaningGibbous ||
           phase == MoonPhaseType::WaningCrescent;
}

}  // namespace

float MoonShadow::shadowColorFactor(float sunElevation) {
    if (std::fabs(sunElevation) <= 4.0f) return (sunElevation - 4.0f) * 0.125f + 1.0f;
    return sunElevation < -4.0f ? 0.0f : 1.0f;
}

std::shared_ptr<platform::Image> MoonShadow::drawShadowOnMoonImage(const std::shared_ptr<platform::Image>& moonImage,
                                                                   Size size, float zenithAngle,
                                                                   MoonPhaseType moonPhase, float sunElevation,
                                                                   float phaseIllumination, float shadowRadius,
                                                                   bool isSupermoon, double scale) {
    const Size canvas = moonImage ? moonImage->size() : size;
    const double w = canvas.width, h = canvas.height;
    if (!(w > 0) || !(h > 0)) return nullptr;
    if (scale <= 0) scale = platform::Screen::main().scale();

    auto ctx = platform::BitmapContext::create(canvas, scale, false);
    ctx->addEllipseInRect({0, 0, w, h});
    ctx->clip();

    if (moonImage) {
        // Drawn with its first row at the bottom.
        ctx->saveGState();
        ctx->translate(0, h);
        ctx->GraphicsContext::scale(1, -1);
        ctx->drawImage(*moonImage, {-1, -1, w + 2, h + 2});
        ctx->restoreGState();
    }

    ctx->saveGState();
    ctx->translate(w / 2, h / 2);
    ctx->rotate(-std::numbers::pi - static_cast<double>(zenithAngle));
    ctx->setFillColor(uiColor(ColorConstants::interpolatedMoonShadowColor(shadowColorFactor(sunElevation))));

    const float r = shadowRadius > 0 ? shadowRadius : static_cast<float>(h / 2 + 0.5);
    ctx->beginPath();
    ctx->moveTo({0, r});
    if (phaseIllumination < 1.0f) {
        const float side = isWaning(moonPhase) ? -1.0f : 1.0f;
        const int step = w < 100 ? 10 : 1;
        const float k = phaseIllumination;
        for (int a = 90; a < 270; a += step) {
            const float rad = static_cast<float>(a) * kShadowDegToRad;
            const float across = std::fabs(2.0f * r * std::cos(rad));
            const float x = side * (across / 2.0f - across * (1.0f - k));
            ctx->addLineTo({x, r * std::sin(rad)});
        }
        for (int a = 270; a < 450; a += step) {
            const float rad = static_cast<float>(a) * kShadowDegToRad;
            ctx->addLineTo({side * r * std::cos(rad), r * std::sin(rad)});
        }
        ctx->closePath();
        ctx->fillPath();
    }
    ctx->beginPath();
    ctx->restoreGState();  // the rotation goes, the clip stays

    if (isSupermoon) {
        ctx->setStrokeColor(uiColor(ColorConstants::skyvelaYellow()));
        ctx->setLineWidth(2);
        ctx->strokeEllipse({1, 1, w - 2, h - 2});
    }
    return ctx->makeImage();
}

std::shared_ptr<platform::Image> MoonShadow::drawShadowOnMoonImage(const std::shared_ptr<platform::Image>& moonImage,
                                                                   float zenithAngle, MoonPhaseType moonPhase,
                                                                   float sunElevation, float phaseIllumination,
                                                                   bool isSupermoon, double scale) {
    return drawShadowOnMoonImage(moonImage, Size{0, 0}, zenithAngle, moonPhase, sunElevation, phaseIllumination, -1,
                                 isSupermoon, scale);
}

std::shared_ptr<platform::Image> MoonShadow::moonShadowImageOfSize(Size size, float zenithAngle,
                                                                   MoonPhaseType moonPhase, float sunElevation,
                                                                   float phaseIllumination, float shadowRadius,
                                                                   bool isSupermoon, double scale) {
    return drawShadowOnMoonImage(nullptr, size, zenithAngle, moonPhase, sunElevation, phaseIllumination, shadowRadius,
                                 isSupermoon, scale);
}

void MoonShadow::installMoonPhaseImageProvider() {
    BodyInfoMoonEvent::setMoonPhaseImageProvider([](const MoonPhaseResult& phaseData) {
        // The picture is drawn from any thread: one bitmap of it, made once, is only ever read.
        static std::once_flag once;
        static std::shared_ptr<platform::Image> picture;
        std::call_once(once, [] {
            if (auto vector = platform::Image::named("moon")) picture = vector->rasterized(platform::Screen::main().scale());
        });
        return drawShadowOnMoonImage(picture, phaseData.zenithAngle(),
                                     static_cast<MoonPhaseType>(phaseData.phase()), phaseData.sunElevation(),
                                     phaseData.phaseIllumination(), false);
    });
}

}  // namespace skyvela
