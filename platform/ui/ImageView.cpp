#include "platform/ui/ImageView.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"

namespace platform {

std::shared_ptr<ImageView> ImageView::create(std::shared_ptr<Image> image) {
    Size s = image ? image->size() : Size{};
    auto v = create(Rect{0, 0, s.width, s.height});
    v->setImage(std::move(image));
    return v;
}

void ImageView::setImage(std::shared_ptr<Image> image) {
    if (image == image_) return;
    image_ = std::move(image);
    setNeedsDisplay();
}

Size ImageView::sizeThatFits(Size) const { return image_ ? image_->size() : Size{}; }

Rect rectForContentMode(ContentMode mode, Size s, const Rect& b) {
    if (s.width <= 0 || s.height <= 0) return b;
    switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw: return b;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            double k = mode == ContentMode::ScaleAspectFit ? std::min(b.width() / s.width, b.height() / s.height)
                                                           : std::max(b.width() / s.width, b.height() / s.height);
            double w = s.width * k, h = s.height * k;
            return {b.x() + (b.width() - w) / 2, b.y() + (b.height() - h) / 2, w, h};
        }
        default: break;
    }
    double x = b.x() + (b.width() - s.width) / 2, y = b.y() + (b.height() - s.height) / 2;
    if (mode == ContentMode::Left || mode == ContentMode::TopLeft || mode == ContentMode::BottomLeft) x = b.x();
    if (mode == ContentMode::Right || mode == ContentMode::TopRight || mode == ContentMode::BottomRight)
        x = b.maxX() - s.width;
    if (mode == ContentMode::Top || mode == ContentMode::TopLeft || mode == ContentMode::TopRight) y = b.y();
    if (mode == ContentMode::Bottom || mode == ContentMode::BottomLeft || mode == ContentMode::BottomRight)
        y = b.maxY() - s.height;
    return {x, y, s.width, s.height};
}

Rect ImageView::imageRect() const {
    auto img = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
    return rectForContentMode(contentMode(), img ? img->size() : Size{}, bounds());
}

void ImageView::draw(GraphicsContext& ctx, const Rect&) {
    auto img = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
    if (!img) return;
    ctx.saveGState();
    ctx.clipToRect(bounds());
    if (img->isTemplate()) ctx.drawImage(*img, imageRect(), tintColor());
    else ctx.drawImage(*img, imageRect());
    ctx.restoreGState();
}

}  // namespace platform
