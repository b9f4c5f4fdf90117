#include "awards/AwardsView.h"

#include <algorithm>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "ui/CommonText.h"
#include "ui/DevicePlatform.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::AutoresizingMask;
using platform::Rect;

// ---- Header panel ------------------------------------------------------------------------------

void AwardsViewTopPanel::setUp() {
    platform::View::setUp();
    setClipsToBounds(true);
    const Rect b = bounds();
    const double P = b.height();
    cover_ = platform::ImageView::create(b);
    cover_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    cover_->setImage(platform::Image::named("awardsCover.jpg"));
    cover_->setContentMode(platform::ContentMode::ScaleAspectFill);
    cover_->setBackgroundColor(uiColor(ColorConstants::menuBackgroundColor()));
    // The cover photo runs from edge to edge, under a phone's notch too; the texts over it keep
    // within the safe area.
    cover_->setFullBleed(true);
    addSubview(cover_);

    auto label = [&](const std::string& text, const platform::Color& color, Rect frame, AutoresizingMask mask) {
        auto l = platform::Label::create(text, frame);
        l->setTextColor(color);
        l->setTextAlignment(platform::TextAlignment::Center);
        l->setAutoresizingMask(mask);
        addSubview(l);
        return l;
    };
    title_ = label("Skyvela Awards", uiColor(ColorConstants::skyvelaYellow()), {0, 0.19 * P, b.width(), 26},
                   AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleTopMargin);
    subtitle_ = label(common("awards_home_subtitle"), platform::Color::whiteColor(), {0, 0.19 * P + 26, b.width(), 26},
                      AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleTopMargin);
    learnMore_ = label(common("awards_learn_more"), uiColor(ColorConstants::skyvelaBlue()), {0, 0.83 * P - 18, b.width(), 26},
                       AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleBottomMargin);
    std::weak_ptr<AwardsViewTopPanel> weak = sharedAs<AwardsViewTopPanel>();
    addGestureRecognizer(platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer& r) {
        if (auto self = weak.lock()) self->handleTapAt(r.locationInView(self.get()));
    }));
}

double AwardsViewTopPanel::fontSizeForWidth(double width) {
    if (width < 700) return 18;
    if (width <= 1024) return 22;
    return 26;
}

platform::Rect AwardsViewTopPanel::moonFrame() const {
    // Where the cover's artwork has its moon (tools/artwork/make_awards_images.py): its centre at
    // 78 % across and 42 % down, its radius 46 of the picture's 400 points of height.
    constexpr double kMoonX = 0.78, kMoonY = 0.42, kMoonRadius = 46.0 / 400;
    const Rect b = bounds();
    auto image = cover_ ? cover_->image() : nullptr;
    if (!image || image->size().width <= 0 || image->size().height <= 0 || b.isEmpty()) return {};
    // The cover fills the panel keeping its proportions, cut evenly at both sides or both ends.
    const platform::Size picture = image->size();
    const double scale = std::max(b.width() / picture.width, b.height() / picture.height);
    const double w = picture.width * scale, h = picture.height * scale;
    const double x0 = b.minX() + (b.width() - w) / 2, y0 = b.minY() + (b.height() - h) / 2;
    const double r = kMoonRadius * h;
    return {x0 + kMoonX * w - r, y0 + kMoonY * h - r, 2 * r, 2 * r};
}

void AwardsViewTopPanel::layoutSubviews() {
    platform::View::layoutSubviews();
    const Rect b = bounds();
    cover_->setFrame(b);
    double size = fontSizeForWidth(b.width());
    const platform::EdgeInsets safe = safeAreaInsets();
    const double left = std::max(16.0, safe.left + 8), right = b.width() - std::max(16.0, safe.right + 8);
    const Rect moon = moonFrame();
    // The title and the subtitle stand beside the moon, never over it: centred on the panel while
    // they fit left of it, else centred in the room left of it, in a smaller type or on more
    // lines when even that is too narrow.
    const double beforeMoon = moon.isEmpty() ? right : std::min(right, moon.minX() - 12);
    const double P = b.height();
    auto place = [&](double fontSize) {
        title_->setFont(platform::Font::boldSystemFont(fontSize));
        subtitle_->setFont(platform::Font::systemFont(fontSize));
        const double widest = std::max(title_->sizeThatFits({1e6, 1e6}).width, subtitle_->sizeThatFits({1e6, 1e6}).width);
        const double half = beforeMoon - b.midX();
        double x, w;
        if (widest <= 2 * half) {
            w = 2 * half;
            x = b.midX() - half;
        } else {
            x = left;
            w = std::max(0.0, beforeMoon - left);
        }
        title_->setNumberOfLines(0);
        subtitle_->setNumberOfLines(0);
        const double th = title_->sizeThatFits({w, 1e6}).height, sh = subtitle_->sizeThatFits({w, 1e6}).height;
        title_->setFrame({x, 0.19 * P, w, th});
        subtitle_->setFrame({x, title_->frame().maxY(), w, sh});
        return widest <= w;
    };
    while (!place(size) && size > 13) size -= 1;
    learnMore_->setFont(platform::Font::systemFont(fontSizeForWidth(b.width())));
    learnMore_->setFrame({left, learnMore_->frame().y(), std::max(0.0, right - left), learnMore_->frame().height()});
}

void AwardsViewTopPanel::handleTapAt(platform::Point p) {
    const Rect link = learnMore_->frame().insetBy(-10, -10);
    if (!link.contains(p)) return;
    if (auto d = delegate()) d->awardsViewDitTapOnLearnMore();
    learnMore_->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
    std::weak_ptr<AwardsViewTopPanel> weak = sharedAs<AwardsViewTopPanel>();
    platform::RunLoop::main().scheduleTimer(0.2, false, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->restoreLearnMoreLinkState();
    });
}

void AwardsViewTopPanel::restoreLearnMoreLinkState() { learnMore_->setTextColor(uiColor(ColorConstants::skyvelaBlue())); }

// ---- Thumbnail cell ----------------------------------------------------------------------------

void AwardsThumbnailCollectionViewCell::setUp() {
    platform::CollectionViewCell::setUp();
    imageView_ = platform::ImageView::create(contentView()->bounds());
    imageView_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    imageView_->setContentMode(platform::ContentMode::ScaleAspectFill);
    imageView_->setClipsToBounds(true);
    imageView_->setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    contentView()->addSubview(imageView_);
}

// ---- Submit item -------------------------------------------------------------------------------

void SVTabBarSubmitItem::setUp() {
    SVTabBarItem::setUp();
    const platform::Color dark = uiColor(ColorConstants::menuBackgroundColor());
    setNormalColor(dark);
    setActiveColor(dark);
    setIsActive(false);
    background_ = platform::View::create();
    background_->setBackgroundColor(uiColor(ColorConstants::skyvelaBlue()));
    background_->setCornerRadius(4);
    background_->setUserInteractionEnabled(false);
    insertSubview(background_, 0);
}

void SVTabBarSubmitItem::layoutSubviews() {
    SVTabBarItem::layoutSubviews();
    const Rect b = bounds();
    const double fitting = titleLabel()->sizeThatFits({b.width(), b.height()}).width + 24;
    const double w = std::min(b.width(), fitting);
    // Down to the item's bottom, under its title, and no further: within the item, and so on the
    // screen.
    background_->setFrame({(b.width() - w) / 2, 5, w, std::max(0.0, b.height() - 5)});
}

void SVTabBarSubmitItem::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    background_->setBackgroundColor(uiColor(ColorConstants::skyvelaBlue()).withAlpha(0.5));
    SVTabBarItem::touchesBegan(touches, event);
}

void SVTabBarSubmitItem::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    background_->setBackgroundColor(uiColor(ColorConstants::skyvelaBlue()));
    SVTabBarItem::touchesEnded(touches, event);
}

void SVTabBarSubmitItem::touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) {
    background_->setBackgroundColor(uiColor(ColorConstants::skyvelaBlue()));
    SVTabBarItem::touchesCancelled(touches, event);
}

// ---- Refresh control ---------------------------------------------------------------------------

void AwardsRefreshControl::setFrame(const platform::Rect& frame) {
    platform::RefreshControl::setFrame({frame.origin.x, frame.origin.y - panelHeight_ - 2, frame.size.width, frame.size.height});
}

// ---- The feed's view ---------------------------------------------------------------------------

void AwardsView::setUp() {
    platform::View::setUp();
    const Rect b = bounds();
    const double W = b.width(), H = b.height();
    const double h = SVTabBar::defaultHeight();
    tabBar_ = SVTabBar::create({0, H - h, W, h});
    tabBar_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleTopMargin);
    panelHeight_ = DevicePlatform::hasBigScreen() ? std::min(W, H) / 3 : kPanelHeight;
    const double P = panelHeight_;

    auto layout = std::make_shared<platform::CollectionViewFlowLayout>();
    layout->minimumInteritemSpacing = 0;
    layout->minimumLineSpacing = 2;
    galleryView_ = platform::CollectionView::create(galleryFrame(), layout);
    galleryView_->setContentInset({P + 2, 0, 0, 0});
    galleryView_->setContentOffset({0, -(P + 2)});
    galleryView_->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    galleryView_->setAllowsSelection(true);
    galleryView_->setAlwaysBounceVertical(true);
    addSubview(galleryView_);

    refreshControl_ = AwardsRefreshControl::create(P);
    refreshControl_->setTintColor(platform::Color::whiteColor());
    galleryView_->setRefreshControl(refreshControl_);

    topPanel_ = AwardsViewTopPanel::create({0, -2 - P, W, P});
    topPanel_->setAutoresizingMask(AutoresizingMask::FlexibleWidth);
    galleryView_->addSubview(topPanel_);

    message_ = platform::Label::create();
    message_->setTextColor(uiColor(ColorConstants::menuTextButtonColor()));
    message_->setFont(platform::Font::systemFont(16));
    message_->setTextAlignment(platform::TextAlignment::Center);
    message_->setNumberOfLines(0);
    message_->setHidden(true);
    galleryView_->addSubview(message_);
    addSubview(tabBar_);
}

platform::Rect AwardsView::galleryFrame() const {
    const double barTop = tabBar_ ? tabBar_->frame().origin.y : bounds().height() - SVTabBar::defaultHeight();
    return {0, 0, bounds().width(), barTop};
}

double AwardsView::gridWidth() const {
    const platform::EdgeInsets safe = safeAreaInsets();
    return std::max(0.0, bounds().width() - safe.left - safe.right);
}

void AwardsView::layoutSubviews() {
    platform::View::layoutSubviews();
    // The bar's items stand above the home indicator, whatever room was known when the view was
    // made.
    const double barHeight = SVTabBar::kItemHeight + safeAreaInsets().bottom;
    tabBar_->setFrame({0, bounds().height() - barHeight, bounds().width(), barHeight});
    galleryView_->setFrame(galleryFrame());
    // The thumbnails keep clear of the notch of a phone turned sideways; the cover spans it.
    const platform::EdgeInsets safe = safeAreaInsets();
    galleryView_->collectionViewLayout().sectionInset.left = safe.left;
    galleryView_->collectionViewLayout().sectionInset.right = safe.right;
    galleryView_->collectionViewLayout().invalidateLayout();
    galleryView_->setNeedsLayout();
    const double W = bounds().width();
    topPanel_->setFrame({0, -2 - panelHeight_, W, panelHeight_});
    const double left = std::max(24.0, safe.left + 8), width = std::max(0.0, W - left - std::max(24.0, safe.right + 8));
    const platform::Size fit = message_->sizeThatFits({width, 400});
    message_->setFrame({left, 30, width, fit.height});
}

}  // namespace skyvela
