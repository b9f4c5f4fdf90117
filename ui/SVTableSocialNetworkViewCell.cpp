#include "ui/SVTableSocialNetworkViewCell.h"

#include "platform/graphics/Image.h"

namespace skyvela {

std::shared_ptr<SVTableSocialNetworkViewCell> SVTableSocialNetworkViewCell::create(platform::TableViewCellStyle style,
                                                                                 const std::string& reuseIdentifier) {
    return platform::makeShared<SVTableSocialNetworkViewCell>(style, reuseIdentifier);
}

void SVTableSocialNetworkViewCell::setUp() {
    SVTableViewCell::setUp();
    socialNetworkImageView_ = platform::ImageView::create();
    socialNetworkImageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
    contentView()->addSubview(socialNetworkImageView_);
}

void SVTableSocialNetworkViewCell::layoutSubviews() {
    SVTableViewCell::layoutSubviews();
    platform::Rect title = textLabel()->frame();
    textLabel()->setFrame({title.origin.x + 44, title.origin.y, title.size.width - 44, title.size.height});
    if (auto image = socialNetworkImageView_->image()) {
        const double h = image->size().height;
        socialNetworkImageView_->setFrame({safeAreaInsets().left + 24, (frame().size.height - h) / 2, 20, h});
    }
}

}  // namespace skyvela
