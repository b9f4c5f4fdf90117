#include "calculators/fov/FovVisualView.h"

#include <algorithm>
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
    // The horizontal text stands above the width arrow (at 4 in the landscape artwork), clear of it.
    horizontalY_ = p ? 2 * sy : 4 * sy - 2.5;
    horizontalMaxWidth_ = (p ? 78 : 105) * sx;
    verticalMaxWidth_ = 50 * sx;
    diagonalFrom_ = p ? platform::Point{64 * sx, 150 * sy} : platform::Point{60 * sx, 126 * sy};
    diagonalTo_ = p ? platform::Point{150 * sx, 6 * sy} : platform::Point{230 * sx, 12 * sy};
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
    // Room above the artwork for the horizontal text.
    const double textHeight = platform::measureText("0", platform::Font::boldSystemFont(12), 0, platform::LineBreakMode::Clip, 1).height;
    y = std::max(y, textHeight - horizontalY_ + 2);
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
    // Along the diagonal line, centred on it and just above it (the camera's lines run below).
    const platform::Size d = platform::measureText(diagonal_, font, 0, platform::LineBreakMode::Clip, 1);
    const double dx = diagonalTo_.x - diagonalFrom_.x, dy = diagonalTo_.y - diagonalFrom_.y;
    const double length = std::hypot(dx, dy);
    const double width = std::min(d.width, length * 0.8);
    ctx.saveGState();
    ctx.translate(o.x + (diagonalFrom_.x + diagonalTo_.x) / 2, o.y + (diagonalFrom_.y + diagonalTo_.y) / 2);
    ctx.rotate(std::atan2(dy, dx));
    draw(diagonal_, {-width / 2, -d.height - 2, width, d.height});
    ctx.restoreGState();
}

}  // namespace skyvela
