#include "ui/SVTableViewSectionHeader.h"

#include "core/geo/ColorConstants.h"
#include "platform/graphics/GraphicsContext.h"
#include "ui/DevicePlatform.h"
#include "ui/UIColor.h"
#include "ui/UIInfiniteScrollView.h"

namespace skyvela {

std::shared_ptr<SVTableViewSectionHeader> SVTableViewSectionHeader::create(platform::Rect frame) {
    return platform::makeShared<SVTableViewSectionHeader>(frame);
}

void SVTableViewSectionHeader::setUp() {
    platform::View::setUp();
    setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    auto label = platform::Label::create(platform::Rect{17, 0, frame().size.width - 34, 32});
    label->setFont(platform::Font::boldSystemFont(17));
    label->setBackgroundColor(platform::Color::clearColor());
    label->setTextColor(platform::Color::whiteColor());
    label->setTextAlignment(platform::TextAlignment::Left);
    setTitleLabel(label);
}

void SVTableViewSectionHeader::setTitleLabel(std::shared_ptr<platform::Label> label) {
    if (titleLabel_) titleLabel_->removeFromSuperview();
    titleLabel_ = std::move(label);
    if (titleLabel_) addSubview(titleLabel_);
}

void SVTableViewSectionHeader::layoutSubviews() {
    platform::EdgeInsets insets = safeAreaInsets();
    if (insets.left == 0) {
        for (platform::View* v = superview(); v; v = v->superview()) {
            if (auto* scroll = dynamic_cast<UIInfiniteScrollView*>(v)) {
                if (!DevicePlatform::isPortrait()) insets = scroll->safeAreaInsets();
                break;
            }
        }
    }
    if (titleLabel_) {
        titleLabel_->setFrame({insets.left + 17, 0, frame().size.width - 34 - insets.left - insets.right, 32});
    }
}

void SVTableViewSectionHeader::draw(platform::GraphicsContext& ctx, const platform::Rect&) {
    const platform::Size size = frame().size;
    ctx.setFillColor(uiColor(ColorConstants::panelColor()));
    ctx.fillRect({0, size.height - 1, size.width, 1});
}

}  // namespace skyvela
