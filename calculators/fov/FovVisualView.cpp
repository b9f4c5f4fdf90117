#include "calculators/fov/FovVisualView.h"

#include <cmath>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "ui/StringSkyvela.h"

namespace skyvela {

FovVisualView::FovVisualView(platform::Rect frame) : CalculatorVisualView(frame) {
    setOpaque(false);
    setBackgroundColor(platform::Color::clearColor());
    image_ = platform::Image::named("visualFov");
}

void FovVisualView::refreshValues(const Fov& model, const CameraValuesFormatter& f) {
    portrait_ = model.isPortrait();
    image_ = platform::Image::named(portrait_ ? "visualFovPortrait" : "visualFov");
    horizontal_ = f.formatAngle(model.horizontalAov()) + " / " + f.formatDistance(model.horizontalFov());
    verticalAov_ = f.formatAngle(model.verticalAov());
    verticalFov_ = f.formatDistance(model.verticalFov());
    diagonal_ = f.formatAngle(model.diagonalAov()) + " / " + f.formatDistance(model.diagonalFov());
    focalLength_ = f.formatFocalLength(model.focalLength() * model.teleconverter());
    subjectDistance_ = f.formatDistance(model.subjectDistance());
    setNeedsLayout();
    layoutIfNeeded();
    setNeedsDisplay();
}

void FovVisualView::updateImageWidthHeight() {
    if (!image_) return;
    const double w0 = image_->size().width, h0 = image_->size().height;
    if (w0 <= 0 || h0 <= 0) return;
    const double W = bounds().width(), H = bounds().height();
    imageWidth_ = W * w0 / 320;
    imageHeight_ = imageWidth_ * h0 / w0;
    if (H < imageHeight_) {
        imageHeight_ = H - 30;
        imageWidth_ = w0 * imageHeight_ / h0;
    }
}

void FovVisualView::refreshConstants() {
    if (!image_ || image_->size().width <= 0 || image_->size().height <= 0) return;
    const double sx = imageWidth_ / image_->size().width, sy = imageHeight_ / image_->size().height;
    const bool p = portrait_;
    horizontalX_ = (p ? 68 : 75) * sx;
    horizontalY_ = (p ? 2 : 8) * sy;
    horizontalMaxWidth_ = (p ? 78 : 105) * sx;
    verticalMaxWidth_ = 50 * sx;
    diagonalOffsetX_ = (p ? 20 : 0) * sx;
    diagonalOffsetY_ = (p ? -14 : -18) * sy;
    diagonalAngle_ = p ? 61 : 38.3;
    subjectDistanceX_ = (p ? 60 : 76) * sx;
    subjectDistanceY_ = (p ? 120 : 112) * sy;
    subjectDistanceMaxWidth_ = (p ? 48 : 64) * sx;
    focalLengthX_ = (p ? 0 : 55) * sx;
    focalLengthY_ = (p ? 176 : 154) * sy;
}

void FovVisualView::layoutSubviews() {
    CalculatorVisualView::layoutSubviews();
    updateImageWidthHeight();
    refreshConstants();
    const double W = bounds().width(), H = bounds().height();
    double y = (H - imageHeight_) / 2 + 4;
    if (verticalAlignment() == kAlignTop) y = 8;
    else if (verticalAlignment() == kAlignBottom) y = H - imageHeight_;
    setImageOrigin({(W - imageWidth_) / 2, y});
    setNeedsDisplay();
}

void FovVisualView::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    CalculatorVisualView::draw(ctx, rect);
    if (!image_ || imageWidth_ <= 0) return;
    const platform::Point o = imageOrigin();
    const platform::Rect img{o.x, o.y, imageWidth_, imageHeight_};
    ctx.drawImage(*image_, img);
    const auto font = platform::Font::boldSystemFont(12);
    const auto white = platform::Color::whiteColor();
    const double factor = (12.0 - 4) / 12;
    auto height = [&](const std::string& t) { return platform::measureText(t, font, 0, platform::LineBreakMode::Clip, 1).height; };
    auto draw = [&](const std::string& t, const platform::Rect& r) {
        StringSkyvela::drawInRect(t, ctx, r, font, white, factor, platform::LineBreakMode::TruncateTail);
    };
    double h = height(horizontal_);
    draw(horizontal_, {o.x + horizontalX_, o.y + horizontalY_ - h, horizontalMaxWidth_, h});
    h = height(verticalAov_);
    draw(verticalAov_, {img.maxX() + 4, img.midY() - 4, verticalMaxWidth_, h});
    draw(verticalFov_, {img.maxX() + 4, img.midY() + h, verticalMaxWidth_, h});
    h = height(subjectDistance_);
    draw(subjectDistance_, {o.x + subjectDistanceX_, o.y + subjectDistanceY_ - h, subjectDistanceMaxWidth_, h});
    h = height(focalLength_);
    draw(focalLength_, {o.x + focalLengthX_, o.y + focalLengthY_ - h, 200, h});
    const platform::Size d = platform::measureText(diagonal_, font, 0, platform::LineBreakMode::Clip, 1);
    ctx.saveGState();
    ctx.translate(o.x + imageWidth_ / 2 + diagonalOffsetX_, o.y + imageHeight_ / 2 - d.height + diagonalOffsetY_);
    ctx.rotate(diagonalAngle_ * M_PI / 180.0);
    draw(diagonal_, {-d.width / 4, 0, std::max(horizontalMaxWidth_, verticalMaxWidth_), d.height});
    ctx.restoreGState();
}

}  // namespace skyvela
