#include "ui/SVPopoverBackgroundView.h"

#include <algorithm>
#include <cmath>

#include "core/geo/ColorConstants.h"
#include "platform/graphics/Image.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::Rect;

std::shared_ptr<SVPopoverBackgroundView> SVPopoverBackgroundView::create(Rect frame) {
    return platform::makeShared<SVPopoverBackgroundView>(frame);
}

void SVPopoverBackgroundView::installOn(platform::PopoverPresentationController& popover) {
    popover.setBackgroundViewFactory([] { return SVPopoverBackgroundView::create(); });
}

void SVPopoverBackgroundView::setUp() {
    View::setUp();
    topArrowImage_ = platform::Image::named("popoverArrowTop");
    bottomArrowImage_ = platform::Image::named("popoverArrowDown");
    leftArrowImage_ = platform::Image::named("popoverArrowLeft");
    rightArrowImage_ = platform::Image::named("popoverArrowRight");
    background_ = platform::View::create(bounds());
    background_->setBackgroundColor(uiColor(ColorConstants::menuTextButtonColor()));
    background_->setCornerRadius(12);
    addSubview(background_);
    arrowImageView_ = platform::ImageView::create(Rect{});
    arrowImageView_->setContentMode(platform::ContentMode::ScaleToFill);
    addSubview(arrowImageView_);
}

void SVPopoverBackgroundView::setArrowOffset(double offset) {
    arrowOffset_ = offset;
    setNeedsLayout();
}

void SVPopoverBackgroundView::setArrowDirection(unsigned direction) {
    arrowDirection_ = direction;
    setNeedsLayout();
}

void SVPopoverBackgroundView::setArrowImageView(std::shared_ptr<platform::ImageView> view) {
    if (arrowImageView_) arrowImageView_->removeFromSuperview();
    arrowImageView_ = std::move(view);
    if (arrowImageView_) addSubview(arrowImageView_);
    setNeedsLayout();
}

double SVPopoverBackgroundView::arrowPosition(double length, double offset) {
    const float centred = std::round(static_cast<float>((length - arrowBase()) / 2 + offset));
    return std::max(12.0, std::min<double>(centred, length - 46));
}

void SVPopoverBackgroundView::layoutSubviews() {
    View::layoutSubviews();
    const double W = bounds().width(), H = bounds().height();
    const double base = arrowBase(), height = arrowHeight();
    std::shared_ptr<platform::Image> image;
    Rect back, arrow;
    switch (arrowDirection_) {
        case 1:
            back = {0, height, W, H - height};
            image = topArrowImage_;
            arrow = {arrowPosition(W, arrowOffset_), 1, base, height};
            break;
        case 2:
            back = {0, 0, W, H - height};
            image = bottomArrowImage_;
            arrow = {arrowPosition(W, arrowOffset_), H - 16, base, height};
            break;
        case 4:
            back = {height, 0, W - height, H};
            image = leftArrowImage_;
            arrow = {1, arrowPosition(H, arrowOffset_), height, base};
            break;
        case 8:
            back = {0, 0, W - height, H};
            image = rightArrowImage_;
            arrow = {W - 16, arrowPosition(H, arrowOffset_), height, base};
            break;
        default:
            back = {0, 0, W, H - height};
            arrow = {0, 0, base, height};
            break;
    }
    background_->setFrame(back);
    if (!arrowImageView_) return;
    if (image) arrowImageView_->setImage(image);
    arrowImageView_->setFrame(arrow);
}

}  // namespace skyvela
