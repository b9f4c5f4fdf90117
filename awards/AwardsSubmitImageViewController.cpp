#include "awards/AwardsSubmitImageViewController.h"

#include <algorithm>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "awards/AwardsImageFormViewController.h"
#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/ImageThumbnail.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "ui/CommonText.h"
#include "ui/DevicePlatform.h"
#include "ui/MessageView.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::AutoresizingMask;
using platform::Rect;

namespace {

std::shared_ptr<SVTabBar> textBar(platform::Rect bounds, const std::string& title) {
    const double h = SVTabBar::defaultHeight();
    auto bar = SVTabBar::create({0, bounds.height() - h, bounds.width(), h});
    bar->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleTopMargin);
    bar->setItems({SVTabBarItem::create(std::nullopt, 0, title)});
    return bar;
}

}  // namespace

std::string awardsUppercased(const std::string& text) {
    std::string out;
    icu::UnicodeString::fromUTF8(text).toUpper(icu::Locale::getDefault()).toUTF8String(out);
    return out;
}

// ---- Requirements ------------------------------------------------------------------------------

void AwardsImageRequirementsItemBulletView::setUp() {
    platform::View::setUp();
    const platform::Color grey = uiColor(ColorConstants::menuTextButtonColor());
    setBorderWidth(1);
    setBorderColor(grey);
    indexLabel_ = platform::Label::create();
    indexLabel_->setFont(platform::Font::systemFont(18));
    indexLabel_->setTextColor(grey);
    indexLabel_->setTextAlignment(platform::TextAlignment::Center);
    addSubview(indexLabel_);
}

void AwardsImageRequirementsItemBulletView::layoutSubviews() {
    platform::View::layoutSubviews();
    setCornerRadius(bounds().width() / 2);
    indexLabel_->setFrame(bounds());
}

std::shared_ptr<AwardsImageRequirementsItemView> AwardsImageRequirementsItemView::create(const std::string& text, long index) {
    auto v = platform::makeShared<AwardsImageRequirementsItemView>();
    v->bullet_ = AwardsImageRequirementsItemBulletView::create(index);
    v->addSubview(v->bullet_);
    v->itemLabel_ = platform::Label::create(text);
    v->itemLabel_->setFont(platform::Font::systemFont(14));
    v->itemLabel_->setTextColor(uiColor(ColorConstants::menuTextButtonColor()));
    v->itemLabel_->setNumberOfLines(0);
    v->addSubview(v->itemLabel_);
    return v;
}

platform::Size AwardsImageRequirementsItemView::sizeThatFits(platform::Size size) const {
    const platform::Size fit = itemLabel_->sizeThatFits({std::max(0.0, size.width - 55), 1e6});
    return {fit.width + 55, std::max(35.0, fit.height)};
}

void AwardsImageRequirementsItemView::layoutSubviews() {
    platform::View::layoutSubviews();
    const Rect b = bounds();
    bullet_->setFrame({0, (b.height() - 35) / 2, 35, 35});
    itemLabel_->setFrame({55, 0, std::max(0.0, b.width() - 55), b.height()});
}

std::shared_ptr<AwardsImageRequirementsView> AwardsImageRequirementsView::create(std::vector<std::string> items) {
    auto v = platform::makeShared<AwardsImageRequirementsView>();
    v->requirements_ = std::move(items);
    v->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    // The layout places the list below the status bar itself.
    v->setContentInsetAdjustmentBehavior(platform::ContentInsetAdjustmentBehavior::Never);
    v->checkmark_ = platform::ImageView::create(platform::Image::named("awardsCheckmark"));
    v->addSubview(v->checkmark_);
    v->title_ = platform::Label::create(common("awards_requirements"));
    v->title_->setTextColor(platform::Color::whiteColor());
    v->title_->setTextAlignment(platform::TextAlignment::Center);
    v->addSubview(v->title_);
    v->createItemsViews();
    return v;
}

void AwardsImageRequirementsView::createItemsViews() {
    for (auto& item : items_) item->removeFromSuperview();
    items_.clear();
    items_.reserve(requirements_.size());
    long index = 1;
    for (const auto& text : requirements_) {
        items_.push_back(AwardsImageRequirementsItemView::create(text, index++));
        addSubview(items_.back());
    }
}

void AwardsImageRequirementsView::layoutSubviews() {
    platform::ScrollView::layoutSubviews();
    const double S = platform::Screen::main().statusBarHeight();
    const double W = bounds().width(), H = bounds().height();
    const bool big = DevicePlatform::hasBigScreen(), landscape = DevicePlatform::supportsLandscape();
    const platform::Size image = checkmark_->image() ? checkmark_->image()->size() : platform::Size{80, 80};
    const double scale = big ? 1.0 : (H >= 600 || landscape) ? 0.7 : 0.5;
    const double iw = image.width * scale, ih = image.height * scale;
    double listTop = 0, gap = 14, margin = 40;
    auto titleLine = [&](double size) {
        title_->setFont(platform::Font::boldSystemFont(size));
        return size + 2;
    };
    if (H >= 600) {
        const double th = titleLine(24);
        const double top = S + H * (H < 1000 ? 0.08 : 0.135);
        checkmark_->setFrame({(W - iw) / 2, top, iw, ih});
        title_->setFrame({14, checkmark_->frame().maxY() + 0.054 * H, W - 28, th});
        listTop = title_->frame().maxY() + 0.07 * H;
        gap = 35;
    } else if (landscape) {
        const double th = titleLine(24);
        const double tw = std::min(W - iw - 80, title_->sizeThatFits({W, th}).width);
        const double x = (W - (iw + 40 + tw)) / 2;
        checkmark_->setFrame({x, S + 40, iw, ih});
        title_->setFrame({x + iw + 40, S + 40 + (ih - th) / 2, tw, th});
        listTop = checkmark_->frame().maxY() + 35;
    } else {
        const double th = titleLine(18);
        margin = 20;
        if (H > 550) {
            checkmark_->setFrame({(W - iw) / 2, S + 40, iw, ih});
            title_->setFrame({14, checkmark_->frame().maxY() + 20, W - 28, th});
            listTop = title_->frame().maxY() + 25;
        } else {
            const double tw = std::min(W - iw - 40, title_->sizeThatFits({W, th}).width);
            const double x = (W - (iw + 20 + tw)) / 2;
            checkmark_->setFrame({x, S + 50, iw, ih});
            title_->setFrame({x + iw + 20, S + 50 + (ih - th) / 2, tw, th});
            listTop = checkmark_->frame().maxY() + 25;
        }
    }
    if (big) gap = 50;
    const double itemWidth = std::min(500.0, W - 2 * margin);
    std::vector<double> heights;
    double total = 0;
    for (auto& item : items_) {
        heights.push_back(item->sizeThatFits({itemWidth, 1e6}).height);
        total += heights.back();
    }
    // A sheet lower than the screen (a tablet's) keeps every requirement in view: the gaps
    // between the items give way first.
    if (items_.size() > 1) {
        const double room = H - kRequirementsBottomMargin - listTop - total;
        gap = std::min(gap, std::max(kMinimumRequirementsGap, room / static_cast<double>(items_.size() - 1)));
    }
    double y = listTop, bottom = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        items_[i]->setFrame({(W - itemWidth) / 2, y, itemWidth, heights[i]});
        bottom = y + heights[i];
        y += heights[i] + gap;
    }
    setContentSize({W, std::max(H, bottom + kRequirementsBottomMargin)});
}

std::vector<std::string> AwardsSubmitImageViewController::requirementTexts() {
    return {common("awards_requirements_1"), common("awards_requirements_2"), common("awards_requirements_3"),
            common("awards_requirements_4"), common("awards_requirements_5")};
}

void AwardsSubmitImageViewController::loadView() {
    auto root = platform::View::create(platform::Screen::main().bounds());
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    tabBar_ = textBar(root->bounds(), awardsUppercased(common("awards_load_image")));
    requirements_ = AwardsImageRequirementsView::create(requirementTexts());
    requirements_->setFrame({0, 0, root->bounds().width(), root->bounds().height() - tabBar_->frame().height()});
    requirements_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    root->addSubview(requirements_);
    root->addSubview(tabBar_);
    setView(root);
    auto self = std::static_pointer_cast<AwardsSubmitImageViewController>(shared_from_this());
    tabBar_->setDelegate(std::static_pointer_cast<KTTabBarDelegate>(self));
    setTitle(common("awards_submit_photo"));
    std::weak_ptr<AwardsSubmitImageViewController> weak = self;
    navigationItem().setLeftBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Cancel, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->doCancel();
        }));
    navigationItem().setBackBarButtonItem(platform::BarButtonItem::withTitle(common("button_back")));
}

void AwardsSubmitImageViewController::viewWillLayoutSubviews() {
    platform::ViewController::viewWillLayoutSubviews();
    const Rect b = view()->bounds();
    const double h = SVTabBar::defaultHeight();
    tabBar_->setFrame({0, b.height() - h, b.width(), h});
    requirements_->setFrame({0, 0, b.width(), b.height() - h});
}

void AwardsSubmitImageViewController::doCancel() {
    if (auto* presenter = presentingViewController())
        presenter->dismissViewController(true);
    else if (auto* nav = navigationController(); nav && nav->presentingViewController())
        nav->presentingViewController()->dismissViewController(true);
}

void AwardsSubmitImageViewController::tabBarDidSelectItem(SVTabBar&, SVTabBarItem&) {
    auto self = std::static_pointer_cast<AwardsSubmitImageViewController>(shared_from_this());
    // A folder that cannot be read counts as access denied; the picker tells the user so.
    if (!PicturesPickerController::present(*this, std::static_pointer_cast<PicturesPickerDelegate>(self), picturesFolder_))
        tabBar_->setActiveItem(nullptr);
}

void AwardsSubmitImageViewController::picturesPickerDidPick(PicturesPickerController&, std::shared_ptr<platform::Image>,
                                                            const std::string& path) {
    // The picker closes itself; the check runs meanwhile and speaks once it is gone.
    tabBar_->setActiveItem(nullptr);
    didPickPhoto(path);
}

void AwardsSubmitImageViewController::picturesPickerDidCancel(PicturesPickerController&) { tabBar_->setActiveItem(nullptr); }

void AwardsSubmitImageViewController::didPickPhoto(const std::string& path) {
    std::weak_ptr<AwardsSubmitImageViewController> weak =
        std::static_pointer_cast<AwardsSubmitImageViewController>(shared_from_this());
    AwardsPhoto photo{path};
    AwardsPhoto::validateAsset(photo, [weak, photo](std::optional<platform::Error> error) {
        auto self = weak.lock();
        if (!self) return;
        platform::ViewController* presenter = self->navigationController() ? static_cast<platform::ViewController*>(self->navigationController())
                                                                           : self.get();
        if (error) {
            MessageView::showMessageWithTitle(common("awards_validate_image_error_title"), error->localizedDescription, presenter);
            return;
        }
        if (auto* nav = self->navigationController())
            nav->pushViewController(AwardsSubmitImagePreviewViewController::create(photo), true);
    });
}

// ---- Preview -----------------------------------------------------------------------------------

void AwardsImagePreview::setUp() {
    platform::View::setUp();
    imageView_ = platform::ImageView::create(bounds());
    imageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
    addSubview(imageView_);
    const platform::Color grey = uiColor(ColorConstants::menuTextButtonColor());
    info_ = platform::Label::create(common("awards_check_watermark"));
    info_->setFont(platform::Font::systemFont(12));
    info_->setTextColor(grey);
    info_->setNumberOfLines(0);
    addSubview(info_);
    symbol_ = platform::View::create({0, 0, 20, 20});
    symbol_->setCornerRadius(10);
    symbol_->setBorderWidth(1);
    symbol_->setBorderColor(grey);
    auto i = platform::Label::create("i", symbol_->bounds());
    i->setFont(platform::Font::systemFont(12));
    i->setTextColor(grey);
    i->setTextAlignment(platform::TextAlignment::Center);
    symbol_->addSubview(i);
    addSubview(symbol_);
}

void AwardsImagePreview::setImage(std::shared_ptr<platform::Image> image) {
    imageView_->setImage(std::move(image));
    setNeedsLayout();
    layoutIfNeeded();
}

void AwardsImagePreview::layoutSubviews() {
    platform::View::layoutSubviews();
    const auto image = imageView_->image();
    info_->setHidden(!image);
    symbol_->setHidden(!image);
    if (!image || image->size().width <= 0 || image->size().height <= 0) return;
    const double W = bounds().width(), H = bounds().height();
    const double w0 = image->size().width, h0 = image->size().height;
    const platform::Size fit = info_->sizeThatFits({W - 100 - 10 - 20, 1e6});
    const double A = H - 2 * (fit.height + 40);
    const double h = std::max(0.0, std::min(A, W * h0 / w0));
    const double w = std::min(W, h * w0 / h0);
    imageView_->setFrame({(W - w) / 2, (H - h) * 0.43, w, h});
    const double lineTop = imageView_->frame().maxY() + 20;
    const double x = (W - 20 - 10 - fit.width) / 2;
    info_->setFrame({x + 30, lineTop, fit.width, fit.height});
    symbol_->setFrame({x, lineTop + (fit.height - 20) / 2, 20, 20});
}

AwardsSubmitImagePreviewViewController::AwardsSubmitImagePreviewViewController() { setTitle(common("awards_submit_photo")); }

void AwardsSubmitImagePreviewViewController::loadView() {
    auto root = platform::View::create(platform::Screen::main().bounds());
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    tabBar_ = textBar(root->bounds(), awardsUppercased(common("button_next")));
    preview_ = AwardsImagePreview::create({0, 0, root->bounds().width(), root->bounds().height() - tabBar_->frame().height()});
    preview_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    root->addSubview(preview_);
    root->addSubview(tabBar_);
    setView(root);
    tabBar_->setDelegate(std::static_pointer_cast<KTTabBarDelegate>(
        std::static_pointer_cast<AwardsSubmitImagePreviewViewController>(shared_from_this())));
    navigationItem().setBackBarButtonItem(platform::BarButtonItem::withTitle(common("button_back")));
    updateImage();
}

void AwardsSubmitImagePreviewViewController::updateImage() {
    // A screen-sized picture, decoded scaled down off the main loop.
    const std::string path = photo_.path;
    const double scale = platform::Screen::main().scale();
    const int pixels = static_cast<int>(std::max(preview_->bounds().width(), preview_->bounds().height()) * scale);
    std::weak_ptr<AwardsSubmitImagePreviewViewController> weak =
        std::static_pointer_cast<AwardsSubmitImagePreviewViewController>(shared_from_this());
    platform::OperationQueue::globalQueue().addOperation([weak, path, pixels] {
        auto image = platform::ImageThumbnail::thumbnailOfFile(path, std::max(1, pixels));
        if (!image) return;
        platform::RunLoop::main().post([weak, image] {
            if (auto self = weak.lock(); self && self->preview_) self->preview_->setImage(image);
        });
    });
}

void AwardsSubmitImagePreviewViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    if (tabBar_) tabBar_->setActiveItem(nullptr);
}

void AwardsSubmitImagePreviewViewController::tabBarDidSelectItem(SVTabBar&, SVTabBarItem&) {
    if (auto* nav = navigationController()) nav->pushViewController(AwardsImageFormViewController::create(photo_), true);
}

}  // namespace skyvela
