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

namespace {

const double kFovLabelFontSize = 12;
const double kFovVerticalGap = 4;  // between the vertical arrow and its texts
const double kFovSideMargin = 8;   // between the drawing and the view's sides

platform::Font fovLabelFont() { return platform::Font::boldSystemFont(kFovLabelFontSize); }

platform::Size fovTextSize(const std::string& text) {
    return platform::measureText(text, fovLabelFont(), 0, platform::LineBreakMode::Clip, 1);
}

}  // namespace

double FovVisualView::verticalTextWidth() const {
    return std::max(fovTextSize(verticalAov_).width, fovTextSize(verticalFov_).width);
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
    // The vertical texts beside their arrow stay inside the view: a narrow view draws the
    // artwork smaller.
    const double arrowX = portrait_ ? 156 : 236;
    const double room = W - 2 * kFovSideMargin - kFovVerticalGap - verticalTextWidth();
    if (room > 0 && arrowX * imageWidth_ / w0 > room) {
        imageWidth_ = room * w0 / arrowX;
        imageHeight_ = imageWidth_ * h0 / w0;
    }
}

void FovVisualView::refreshConstants() {
    if (!image_ || image_->size().width <= 0 || image_->size().height <= 0) return;
    const double sx = imageWidth_ / image_->size().width, sy = imageHeight_ / image_->size().height;
    const bool p = portrait_;
    // Artwork units: the landscape artwork is 250 x 165, the portrait one 200 x 200.
    horizontalX_ = (p ? 68 : 75) * sx;
    // The horizontal text stands above the width arrow (at 4 in the landscape artwork), clear of it.
    horizontalY_ = p ? 2 * sy : 4 * sy - 2.5;
    horizontalMaxWidth_ = (p ? 78 : 105) * sx;
    verticalArrowX_ = (p ? 156 : 236) * sx;
    verticalArrowMidY_ = (p ? 78 : 69) * sy;
    diagonalFrom_ = p ? platform::Point{64 * sx, 150 * sy} : platform::Point{60 * sx, 126 * sy};
    diagonalTo_ = p ? platform::Point{150 * sx, 6 * sy} : platform::Point{230 * sx, 12 * sy};
    // Inside the frame along its bottom, right of where the camera's lines meet its corner.
    subjectDistanceX_ = (p ? 80 : 120) * sx;
    subjectDistanceY_ = (p ? 147 : 123) * sy;
    subjectDistanceMaxWidth_ = (p ? 66 : 64) * sx;
    // Right of the camera, below the line to the frame's far bottom corner.
    focalLengthX_ = (p ? 42 : 55) * sx;
    focalLengthY_ = (p ? 198 : 162) * sy;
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
    y = std::max(y, fovTextSize("0").height - horizontalY_ + 2);
    // The artwork and the vertical texts right of it, centred together.
    const double drawingWidth = std::max(imageWidth_, verticalArrowX_ + kFovVerticalGap + verticalTextWidth());
    setImageOrigin({std::max(0.0, (W - drawingWidth) / 2), y});
    setNeedsDisplay();
}

std::vector<FovVisualView::Label> FovVisualView::labels() const {
    std::vector<Label> out;
    if (!image_ || imageWidth_ <= 0) return out;
    const platform::Point o = imageOrigin();
    // A level text whose bottom lies at `bottom`.
    auto level = [](const std::string& t, double x, double bottom, double maxWidth) {
        const platform::Size s = fovTextSize(t);
        return Label{t, {x, bottom - s.height, std::min(s.width, maxWidth), s.height}, 0, {x, bottom}};
    };
    out.push_back(level(horizontal_, o.x + horizontalX_, o.y + horizontalY_, horizontalMaxWidth_));
    const double h = fovTextSize(verticalAov_).height;
    const double vx = o.x + verticalArrowX_ + kFovVerticalGap, vw = verticalTextWidth();
    out.push_back(level(verticalAov_, vx, o.y + verticalArrowMidY_, vw));
    out.push_back(level(verticalFov_, vx, o.y + verticalArrowMidY_ + h, vw));
    out.push_back(level(subjectDistance_, o.x + subjectDistanceX_, o.y + subjectDistanceY_, subjectDistanceMaxWidth_));
    out.push_back(level(focalLength_, o.x + focalLengthX_, o.y + focalLengthY_, 200));
    // Along the diagonal, centred on it, on the side the camera's lines leave free.
    const platform::Size d = fovTextSize(diagonal_);
    const double dx = diagonalTo_.x - diagonalFrom_.x, dy = diagonalTo_.y - diagonalFrom_.y;
    const double width = std::min(d.width, std::hypot(dx, dy) * 0.8);
    const platform::Point mid{o.x + (diagonalFrom_.x + diagonalTo_.x) / 2, o.y + (diagonalFrom_.y + diagonalTo_.y) / 2};
    const double offset = portrait_ ? 2 : -d.height - 2;
    out.push_back({diagonal_, {mid.x - width / 2, mid.y + offset, width, d.height}, std::atan2(dy, dx), mid});
    return out;
}

std::vector<std::pair<platform::Point, platform::Point>> FovVisualView::artworkLines() const {
    std::vector<std::pair<platform::Point, platform::Point>> out;
    if (!image_ || image_->size().width <= 0 || image_->size().height <= 0) return out;
    const double sx = imageWidth_ / image_->size().width, sy = imageHeight_ / image_->size().height;
    const platform::Point o = imageOrigin();
    auto at = [&](double x, double y) { return platform::Point{o.x + x * sx, o.y + y * sy}; };
    auto line = [&](double x1, double y1, double x2, double y2) { out.push_back({at(x1, y1), at(x2, y2)}); };
    // The frame, its diagonal, the camera's four lines, the arrows (as in the artwork).
    if (portrait_) {
        line(64, 6, 150, 6); line(150, 6, 150, 150); line(150, 150, 64, 150); line(64, 150, 64, 6);
        line(64, 150, 150, 6);
        line(24, 186, 64, 6); line(24, 186, 150, 6); line(24, 186, 64, 150); line(24, 186, 150, 150);
        line(156, 7, 156, 149);
    } else {
        line(60, 12, 230, 12); line(230, 12, 230, 126); line(230, 126, 60, 126); line(60, 126, 60, 12);
        line(60, 126, 230, 12);
        line(36, 146, 60, 12); line(36, 146, 230, 12); line(36, 146, 60, 126); line(36, 146, 230, 126);
        line(61, 4, 229, 4); line(236, 13, 236, 125);
    }
    return out;
}

void FovVisualView::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    CalculatorVisualView::draw(ctx, rect);
    if (!image_ || imageWidth_ <= 0) return;
    const platform::Point o = imageOrigin();
    ctx.drawImage(*image_, {o.x, o.y, imageWidth_, imageHeight_});
    const auto white = platform::Color::whiteColor();
    const double factor = (kFovLabelFontSize - 4) / kFovLabelFontSize;
    for (const Label& l : labels()) {
        if (l.angle == 0) {
            StringSkyvela::drawInRect(l.text, ctx, l.frame, fovLabelFont(), white, factor, platform::LineBreakMode::TruncateTail);
            continue;
        }
        ctx.saveGState();
        ctx.translate(l.pivot.x, l.pivot.y);
        ctx.rotate(l.angle);
        const platform::Rect turned{l.frame.x() - l.pivot.x, l.frame.y() - l.pivot.y, l.frame.width(), l.frame.height()};
        StringSkyvela::drawInRect(l.text, ctx, turned, fovLabelFont(), white, factor, platform::LineBreakMode::TruncateTail);
        ctx.restoreGState();
    }
}

}  // namespace skyvela
