#include "ui/UITableViewColumnHeader.h"

#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"

namespace skyvela {

using platform::Rect;

namespace {
constexpr double kArrowWidth = 10;
constexpr double kArrowTop = 4;
}  // namespace

std::shared_ptr<UITableViewColumnHeader> UITableViewColumnHeader::create(Rect frame) {
    return platform::makeShared<UITableViewColumnHeader>(frame);
}

void UITableViewColumnHeader::setUp() {
    Control::setUp();
    const double W = bounds().width(), H = bounds().height();
    setBackgroundColor(platform::Color::clearColor());
    titleLabel_ = platform::Label::create(Rect{0, 0, W - kArrowWidth, H});
    titleLabel_->setBackgroundColor(platform::Color::clearColor());
    titleLabel_->setFont(platform::Font::systemFont(12));
    titleLabel_->setTextColor(platform::Color::whiteColor());
    titleLabel_->setTextAlignment(platform::TextAlignment::Center);
    addSubview(titleLabel_);
    arrow_ = platform::ImageView::create(Rect{W - kArrowWidth, kArrowTop, kArrowWidth, H - kArrowTop});
    arrow_->setContentMode(platform::ContentMode::Center);
    addSubview(arrow_);
}

void UITableViewColumnHeader::setOrdering(std::int32_t ordering) {
    ordering_ = ordering;
    if (ordering == OrderingAscending) arrow_->setImage(platform::Image::named("tableSortUp"));
    else if (ordering == OrderingDescending) arrow_->setImage(platform::Image::named("tableSortDown"));
    arrow_->setHidden(ordering == OrderingNone);
    setNeedsLayout();
}

void UITableViewColumnHeader::setTitle(const std::string& title) {
    titleLabel_->setText(title);
    repositionArrow();
}

void UITableViewColumnHeader::setTitleTextAlignment(platform::TextAlignment alignment) {
    titleLabel_->setTextAlignment(alignment);
    repositionArrow();
}

void UITableViewColumnHeader::setFont(const platform::Font& font) { titleLabel_->setFont(font); }

void UITableViewColumnHeader::layoutSubviews() {
    Control::layoutSubviews();
    const Rect b = bounds();
    titleLabel_->setFrame({0, 0, b.width() - (arrow_->isHidden() ? 0 : kArrowWidth), b.height()});
    repositionArrow();
}

void UITableViewColumnHeader::repositionArrow() {
    if (arrow_->isHidden()) return;
    const double W = bounds().width(), H = bounds().height();
    const double t = platform::measureText(titleLabel_->text(), titleLabel_->font()).width;
    double x;
    switch (titleLabel_->textAlignment()) {
        case platform::TextAlignment::Left:
            x = t > W ? W - 8 : t + 4;
            break;
        case platform::TextAlignment::Right:
            x = W - 6;
            break;
        default: {
            const double tf = static_cast<float>(t);
            x = (W - tf) / 2 + tf;
            break;
        }
    }
    arrow_->setFrame({static_cast<float>(x), kArrowTop, kArrowWidth, H - kArrowTop});
}

}  // namespace skyvela
