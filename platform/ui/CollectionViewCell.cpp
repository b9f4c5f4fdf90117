#include "platform/ui/CollectionViewCell.h"

namespace platform {

void CollectionViewCell::setUp() {
    CollectionReusableView::setUp();
    contentView_ = View::create(bounds());
    contentView_->setAutoresizingMask(AutoresizingMask::FlexibleSize);
    addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> v) {
    if (background_) background_->removeFromSuperview();
    background_ = std::move(v);
    if (background_) insertSubview(background_, 0);
    setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> v) {
    if (selectedBackground_) selectedBackground_->removeFromSuperview();
    selectedBackground_ = std::move(v);
    updateLook();
}

void CollectionViewCell::setSelected(bool s) {
    selected_ = s;
    updateLook();
}

void CollectionViewCell::setHighlighted(bool h) {
    highlighted_ = h;
    updateLook();
}

void CollectionViewCell::updateLook() {
    if (!selectedBackground_) return;
    bool on = selected_ || highlighted_;
    if (on && selectedBackground_->superview() != this) insertSubview(selectedBackground_, background_ ? 1 : 0);
    if (!on) selectedBackground_->removeFromSuperview();
    setNeedsLayout();
}

void CollectionViewCell::layoutSubviews() {
    if (background_) background_->setFrame(bounds());
    if (selectedBackground_) selectedBackground_->setFrame(bounds());
    contentView_->setFrame(bounds());
}

}  // namespace platform
