#include "map/screens/MapLayerTableViewCell.h"

#include "core/geo/ColorConstants.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Touch.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::Rect;

void MapLayerTableViewCell::setUp() {
    SVTableViewCell::setUp();
    visibilityImageView_ = platform::ImageView::create(platform::Image::named("mapLayerVisible"));
    visibilityImageView_->setFrame({});
    visibilityImageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
    visibilityImageView_->setUserInteractionEnabled(true);
    contentView()->addSubview(visibilityImageView_);
}

void MapLayerTableViewCell::setLayerVisible(bool visible) {
    visible_ = visible;
    visibilityImageView_->setImage(platform::Image::named(visible ? "mapLayerVisible" : "mapLayerInvisible"));
}

void MapLayerTableViewCell::layoutSubviews() {
    SVTableViewCell::layoutSubviews();
    for (platform::Label* label : {textLabel(), detailTextLabel()}) {
        if (!label) continue;
        Rect f = label->frame();
        f.origin.x += kTextShift;
        f.size.width = std::max(0.0, f.size.width - kTextShift);
        label->setFrame(f);
    }
    visibilityImageView_->setFrame({17, 0, kVisibilityImageWidth, bounds().size.height});
}

void MapLayerTableViewCell::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    passedToBase_ = false;
    if (touches.empty()) return;
    const platform::Point p = touches.front()->locationInView(contentView());
    const Rect eye = visibilityImageView_->frame().inset({-kEyeHitOutset, -kEyeHitOutset, -kEyeHitOutset, -kEyeHitOutset});
    if (eye.contains(p)) {
        if (auto d = layerDelegate_.lock()) d->mapLayerTableViewCellDidTapVisibility(*this);
        return;
    }
    if (showDisclosureIndicator() || accessoryType() != platform::TableViewCellAccessoryType::None) {
        passedToBase_ = true;
        SVTableViewCell::touchesBegan(touches, event);
    }
}

void MapLayerTableViewCell::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    // Only a touch that the row took for itself may end as a selection.
    if (passedToBase_) SVTableViewCell::touchesEnded(touches, event);
    passedToBase_ = false;
}

std::shared_ptr<MapLayersTableHeaderView> MapLayersTableHeaderView::create(const std::optional<std::string>& title) {
    auto v = platform::makeShared<MapLayersTableHeaderView>(Rect{});
    v->titleLabel_ = platform::Label::create(Rect{});
    v->titleLabel_->setTextColor(uiColor(ColorConstants::menuTextButtonColor()));  // readable on the header
    if (title) v->titleLabel_->setText(*title);
    v->setBackgroundColor(uiColor(ColorConstants::menuBackgroundColor()));
    v->addSubview(v->titleLabel_);
    return v;
}

void MapLayersTableHeaderView::layoutSubviews() {
    platform::View::layoutSubviews();
    const platform::Size s = bounds().size;
    const std::string& text = titleLabel_->text();
    // Clear of the notch of a phone turned sideways.
    const platform::EdgeInsets safe = safeAreaInsets();
    const double w = std::max(0.0, s.width - 30 - safe.left - safe.right);
    const double h = text.empty() ? 0 : titleLabel_->sizeThatFits({w, 1e6}).height;
    titleLabel_->setFrame({15 + safe.left, s.height - 6 - h, w, h});
}

}  // namespace skyvela
