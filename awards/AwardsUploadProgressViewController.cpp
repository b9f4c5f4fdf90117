#include "awards/AwardsUploadProgressViewController.h"

#include <algorithm>

#include "awards/AwardsLinks.h"
#include "awards/AwardsSettings.h"
#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageThumbnail.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Screen.h"
#include "ui/CommonText.h"
#include "ui/DevicePlatform.h"
#include "ui/SVTableSocialNetworkViewCell.h"
#include "ui/SharerManager.h"
#include "ui/UIColor.h"

namespace skyvela {

std::string awardsUppercased(const std::string& text);

using platform::AutoresizingMask;
using platform::Rect;

namespace {

platform::Color subtitleGrey() { return uiColor(ColorConstants::menuTextButtonColor()); }

std::shared_ptr<platform::Label> label(const std::string& text, double size, const platform::Color& color) {
    auto l = platform::Label::create(text);
    l->setFont(platform::Font::systemFont(size));
    l->setTextColor(color);
    l->setTextAlignment(platform::TextAlignment::Center);
    l->setNumberOfLines(0);
    return l;
}

}  // namespace

// ---- Progress ----------------------------------------------------------------------------------

void AwardsUploadProgressView::setUp() {
    platform::View::setUp();
    progress_ = platform::ProgressView::create();
    progress_->setProgressTintColor(uiColor(ColorConstants::skyvelaBlue()));
    progress_->setProgress(0);
    addSubview(progress_);
    title_ = label(common("awards_uploading"), 16, platform::Color::whiteColor());
    subtitle_ = label(common("awards_please_wait"), 16, subtitleGrey());
    addSubview(title_);
    addSubview(subtitle_);
}

void AwardsUploadProgressView::layoutSubviews() {
    platform::View::layoutSubviews();
    const double W = bounds().width(), H = bounds().height();
    const double barHeight = std::max(2.0, progress_->sizeThatFits({W, 10}).height);
    progress_->setFrame({50, 0.3 * H, W - 100, barHeight});
    title_->setFrame({20, progress_->frame().maxY() + 30, W - 40, 20});
    const platform::Size fit = subtitle_->sizeThatFits({260, 1e6});
    subtitle_->setFrame({(W - fit.width) / 2, title_->frame().maxY() + 20, fit.width, fit.height});
}

// ---- Success -----------------------------------------------------------------------------------

void AwardsUploadSuccessView::setUp() {
    platform::View::setUp();
    const bool small = bounds().height() < 450;
    image_ = platform::ImageView::create(platform::Image::named("awardsUploadSucceed"));
    image_->setContentMode(platform::ContentMode::ScaleAspectFit);
    addSubview(image_);
    title_ = label(common("awards_upload_success_title"), small ? 15 : 20, platform::Color::whiteColor());
    subtitle_ = label(common("awards_upload_success_message"), small ? 13 : 16, subtitleGrey());
    addSubview(title_);
    addSubview(subtitle_);
    table_ = SVTableView::create();
    table_->setBounces(false);
    table_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(sharedAs<AwardsUploadSuccessView>()));
    addSubview(table_);
    line_ = platform::View::create();
    line_->setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    addSubview(line_);
    follow_ = platform::Button::create();
    follow_->setTitle(common("awards_follow_on_instagram"));
    follow_->titleLabel()->setFont(platform::Font::systemFont(16));
    follow_->titleLabel()->setNumberOfLines(0);
    follow_->titleLabel()->setTextAlignment(platform::TextAlignment::Center);
    follow_->setTitleColor(uiColor(ColorConstants::skyvelaBlue()));
    follow_->setTitleColor(uiColor(ColorConstants::skyvelaYellow()), platform::ControlState::Highlighted);
    follow_->setCornerRadius(4);
    follow_->setBorderWidth(1.5);
    follow_->setBorderColor(uiColor(ColorConstants::skyvelaBlue()));
    addSubview(follow_);
}

std::shared_ptr<platform::TableViewCell> AwardsUploadSuccessView::tableViewCellForRowAtIndexPath(platform::TableView&,
                                                                                                const platform::IndexPath& p) {
    auto cell = SVTableSocialNetworkViewCell::create(platform::TableViewCellStyle::Default, "Cell");
    cell->textLabel()->setText(common(p.row == 0 ? "action_share_on_facebook" : "action_share_on_twitter"));
    cell->socialNetworkImageView()->setImage(platform::Image::named(p.row == 0 ? "awardsShareFacebook" : "awardsShareTwitter"));
    return cell;
}

void AwardsUploadSuccessView::layoutSubviews() {
    platform::View::layoutSubviews();
    const double W = bounds().width(), H = bounds().height(), B = SVTabBar::defaultHeight();
    const platform::EdgeInsets safe = safeAreaInsets();
    const double vertical = H >= 600 ? 12 : 6, horizontal = H >= 600 ? 24 : 12;
    follow_->setContentEdgeInsets({vertical, horizontal, vertical, horizontal});
    auto followHeight = [&](double width) {
        return follow_->titleLabel()->sizeThatFits({width - 2 * horizontal, 1e6}).height + 2 * vertical;
    };
    // A short, wide screen (a phone turned sideways) puts the message on the left and the share
    // rows with the follow button on the right, so that the rows keep their place.
    if (H < 400 && W >= 1.4 * H) {
        const double left = safe.left, right = W - safe.right, bottom = H - safe.bottom;
        const double half = (right - left) / 2;
        const double imageHeight = std::min(0.3 * H, 100.0);
        const double textWidth = std::max(0.0, half - 40);
        const double th = title_->sizeThatFits({textWidth, 1e6}).height;
        const double sh = subtitle_->sizeThatFits({textWidth, 1e6}).height;
        const double message = imageHeight + 16 + th + 10 + sh;
        const double top = std::max(10.0, (bottom - message) / 2);
        image_->setFrame({left, top, half, imageHeight});
        title_->setFrame({left + 20, image_->frame().maxY() + 16, textWidth, th});
        subtitle_->setFrame({left + 20, title_->frame().maxY() + 10, textWidth, std::min(sh, std::max(0.0, bottom - title_->frame().maxY() - 10))});
        table_->setHidden(false);
        line_->setHidden(false);
        const double bw = std::min(300.0, half - 40), bh = followHeight(bw);
        const double column = 128 + 24 + bh;
        const double rowsTop = std::max(10.0, (bottom - column) / 2);
        table_->setFrame({left + half, rowsTop, right - left - half, 128});
        line_->setFrame({table_->frame().x(), rowsTop, table_->frame().width(), 1});
        follow_->setFrame({left + half + (half - bw) / 2, table_->frame().maxY() + 24, bw, bh});
        return;
    }
    const bool tall = H >= 600;
    const double imageTop = tall ? 0.11 * H : (H >= 400 ? 0.05 * H : 0.11 * H);
    image_->setFrame({0, imageTop, W, 0.17 * H});
    const double titleHeight = title_->sizeThatFits({W - 80, 1e6}).height;
    title_->setFrame({40, image_->frame().maxY() + (tall ? 0.05 : 0.04) * H, W - 80, titleHeight});
    const double sw = std::min(W - 80, 320.0);
    const double subtitleTop = title_->frame().maxY() + (tall ? 20 : 10);
    const double sh = std::min(subtitle_->sizeThatFits({sw, 1e6}).height, std::max(0.0, H - B - subtitleTop));
    subtitle_->setFrame({(W - sw) / 2, subtitleTop, sw, sh});
    const bool showTable = H >= 400;
    table_->setHidden(!showTable);
    line_->setHidden(!showTable);
    double above = subtitle_->frame().maxY();
    if (showTable) {
        table_->setFrame({0, above + (tall ? 60 : 30), W, 128});
        line_->setFrame({0, table_->frame().y(), W, 1});
        above = table_->frame().maxY();
    }
    const double bw = (!DevicePlatform::hasBigScreen() && DevicePlatform::isPortrait()) ? W - 48 : 300;
    const double bh = followHeight(bw);
    follow_->setFrame({(W - bw) / 2, above + (H - above - bh) / 2, bw, bh});
}

// ---- Error -------------------------------------------------------------------------------------

void AwardsUploadErrorView::setUp() {
    platform::View::setUp();
    image_ = platform::ImageView::create(platform::Image::named("awardsUploadError"));
    image_->setContentMode(platform::ContentMode::ScaleAspectFit);
    addSubview(image_);
    title_ = label(common("awards_upload_error_title"), 20, platform::Color::whiteColor());
    subtitle_ = label("", 16, subtitleGrey());
    addSubview(title_);
    addSubview(subtitle_);
    tabBar_ = SVTabBar::create();
    tabBar_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleTopMargin);
    tabBar_->setItems({SVTabBarItem::create(std::nullopt, 0, awardsUppercased(common("awards_try_later"))),
                       SVTabBarItem::create(std::nullopt, 1, awardsUppercased(common("awards_try_again")))});
    addSubview(tabBar_);
}

void AwardsUploadErrorView::setErrorMessage(const std::string& message) {
    subtitle_->setText(common("awards_upload_error_message") + " (" + message + ")");
    setNeedsLayout();
}

void AwardsUploadErrorView::setNoAnswer() {
    title_->setText(common("awards_upload_no_answer_title"));
    subtitle_->setText(common("awards_upload_no_answer_message"));
    setNeedsLayout();
}

void AwardsUploadErrorView::layoutSubviews() {
    platform::View::layoutSubviews();
    const double W = bounds().width(), H = bounds().height(), B = SVTabBar::defaultHeight();
    const double F = DevicePlatform::hasBigScreen() ? 0.15 : 0.11;
    // The picture is centred in its box, which keeps within the safe area's sides.
    const platform::EdgeInsets safe = safeAreaInsets();
    image_->setFrame({safe.left, F * H, std::max(0.0, W - safe.left - safe.right), F * H});
    const double th = title_->sizeThatFits({W - 80, 1e6}).height;
    title_->setFrame({40, image_->frame().maxY() + 0.08 * H, W - 80, th});
    const double sw = std::min(W - 80, 320.0);
    const double top = title_->frame().maxY() + 20;
    const double sh = std::min(subtitle_->sizeThatFits({sw, 1e6}).height, std::max(0.0, H - B - top));
    subtitle_->setFrame({(W - sw) / 2, top, sw, sh});
    tabBar_->setFrame({0, H - B, W, B});
}

// ---- Screen ------------------------------------------------------------------------------------

std::string AwardsUploadProgressViewController::contestPagePath(const std::string& localization) {
    return AwardsSettings::usesSpanishPages(localization) ? "/es/awards" : "/awards";
}

std::string AwardsUploadProgressViewController::shareText(bool forFacebook) {
    std::string text = common("awards_share_image_text");
    if (forFacebook) {
        const std::string domain = AwardsSettings::value(AwardsSettings::kWebDomainKey);
        return domain.empty() ? text : text + " (" + domain + ")";
    }
    const std::string handle = AwardsSettings::value(AwardsSettings::kTwitterHandleKey);
    if (!handle.empty())
        for (std::size_t at = text.find("Skyvela"); at != std::string::npos; at = text.find("Skyvela", at + handle.size()))
            text.replace(at, 7, handle);
    const std::string page = AwardsLinks::contestPageURL(contestPagePath(AwardsSettings::preferredLocalization()));
    return page.empty() ? text : text + " " + page;
}

void AwardsUploadProgressViewController::loadView() {
    auto root = platform::View::create(platform::Screen::main().bounds());
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    setView(root);
    showUploadProgressView();
}

void AwardsUploadProgressViewController::removeCurrentView() {
    for (auto* v : {static_cast<platform::View*>(progressView_.get()), static_cast<platform::View*>(successView_.get()),
                    static_cast<platform::View*>(errorView_.get())})
        if (v) v->removeFromSuperview();
    progressView_.reset();
    successView_.reset();
    errorView_.reset();
}

void AwardsUploadProgressViewController::showUploadProgressView() {
    removeCurrentView();
    state_ = Progress;
    progressView_ = AwardsUploadProgressView::create(view()->bounds());
    progressView_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    view()->addSubview(progressView_);
}

void AwardsUploadProgressViewController::showSuccessView() {
    removeCurrentView();
    state_ = Success;
    successView_ = AwardsUploadSuccessView::create(view()->bounds());
    successView_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    view()->addSubview(successView_);
    auto self = std::static_pointer_cast<AwardsUploadProgressViewController>(shared_from_this());
    successView_->tableView()->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    std::weak_ptr<AwardsUploadProgressViewController> weak = self;
    successView_->followUsOnInstagramButton()->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
        if (auto s = weak.lock()) s->doFollowUsOnInstagram();
    });
    navigationItem().setLeftBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->doDone();
        }));
}

void AwardsUploadProgressViewController::showErrorViewWithError(const std::string& message) {
    removeCurrentView();
    state_ = Failure;
    errorView_ = AwardsUploadErrorView::create(view()->bounds());
    errorView_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    errorView_->setErrorMessage(message);
    view()->addSubview(errorView_);
    navigationItem().setLeftBarButtonItem(nullptr);
    errorView_->tabBar()->setDelegate(std::static_pointer_cast<KTTabBarDelegate>(
        std::static_pointer_cast<AwardsUploadProgressViewController>(shared_from_this())));
}

void AwardsUploadProgressViewController::showNoAnswerView() {
    showErrorViewWithError("");
    errorView_->setNoAnswer();
}

void AwardsUploadProgressViewController::updateProgress(float progress) {
    if (state_ != Progress || !progressView_) return;
    progressView_->progressView()->setProgress(progress, false);
}

void AwardsUploadProgressViewController::doDone() {
    if (auto d = delegate()) d->awardsUploadProgressViewControllerDidTapOnDone();
}

void AwardsUploadProgressViewController::doFollowUsOnInstagram() { AwardsLinks::openMakerAccount(this); }

void AwardsUploadProgressViewController::tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) {
    bar.setActiveItem(nullptr);
    auto d = delegate();
    if (!d) return;
    if (item.tag() == 0)
        d->awardsUploadProgressViewControllerDidTapOnTryAgainLater();
    else
        d->awardsUploadProgressViewControllerDidTapOnTryAgain();
}

std::shared_ptr<platform::Image> AwardsUploadProgressViewController::sharedPicture(int row) const {
    if (!asset_) return nullptr;
    auto photo = platform::ImageThumbnail::thumbnailOfFile(asset_->path, 1024);
    if (!photo) return nullptr;
    const platform::Size size = photo->size();
    auto context = platform::BitmapContext::create(size, 1, true);
    auto& ctx = *context;
    photo->draw(ctx.cairo(), {0, 0, size.width, size.height});
    ctx.setFillColor(platform::Color(0, 0, 0, 0.7));
    ctx.fillRect({0, size.height - 60, size.width, 60});
    double logoWidth = 0;
    if (auto logo = platform::Image::named("awardsShareImageLogo")) {
        const platform::Size l = logo->size();
        logoWidth = l.width;
        logo->draw(ctx.cairo(), {size.width - 20 - l.width, size.height - 30 - l.height / 2, l.width, l.height});
    }
    const std::string text = row == 0 ? shareText(true) : common("awards_share_image_text");
    const double room = std::max(0.0, size.width - logoWidth - 60);
    double fontSize = 24;
    while (fontSize > 12 && platform::measureText(text, platform::Font::systemFont(fontSize)).width > room) fontSize -= 1;
    const platform::Size fit = platform::measureText(text, platform::Font::systemFont(fontSize));
    ctx.saveGState();
    ctx.clipToRect({20, size.height - 60, room, 60});
    platform::drawText(ctx, text, {20, size.height - 60 + (60 - fit.height) / 2}, platform::Font::systemFont(fontSize),
                       platform::Color::whiteColor());
    ctx.restoreGState();
    return context->takeImage();
}

void AwardsUploadProgressViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& p) {
    auto picture = sharedPicture(p.row);
    if (picture) {
        if (p.row == 0)
            SharerManager::sharedInstance().shareOnFacebookWithMessage(
                shareText(true), picture, this,
                AwardsLinks::contestPageURL(contestPagePath(AwardsSettings::preferredLocalization())));
        else
            SharerManager::sharedInstance().shareOnTwitterWithMessage(shareText(false), picture, this);
    }
    tv.deselectRowAtIndexPath(p, true);
}

}  // namespace skyvela
