#include "awards/AwardsViewController.h"

#include <algorithm>

#include "awards/AwardsImageAPI.h"
#include "awards/AwardsImageViewController.h"
#include "awards/AwardsInfoViewController.h"
#include "awards/AwardsSubmitImageViewController.h"
#include "awards/AwardsLinks.h"
#include "awards/AwardsSettings.h"
#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/NavigationController.h"
#include "ui/CommonText.h"
#include "ui/MessageView.h"
#include "ui/ScreenSkyvela.h"
#include "ui/UIColor.h"

namespace skyvela {
namespace {

constexpr const char* kCellIdentifier = "cell";

}  // namespace

std::shared_ptr<AwardsViewController> AwardsViewController::create() {
    auto screen = platform::makeShared<AwardsViewController>();
    platform::Analytics::shared().logEvent("screen_view", {{"screen_name", platform::PlistValue(std::string("Awards feed"))}});
    // The last known feed shows before any network access.
    screen->index_->processJsonIndexFile(AwardsIndex::loadIndexFileFormDisk());
    return screen;
}

int AwardsViewController::numberOfColsForWidth(double width) {
    if (width <= 500) return 3;
    if (width <= 768) return 4;
    if (width <= 1200) return 5;
    return 6;
}

int AwardsViewController::numberOfColsForCurrentScreenWidth() {
    return numberOfColsForWidth(isViewLoaded() ? view()->bounds().width() : ScreenSkyvela::appFrame().width());
}

double AwardsViewController::itemSideForWidth(double width) {
    const int n = numberOfColsForWidth(width);
    return (width - 2.0 * (n - 1)) / n;
}

std::string AwardsViewController::legendsPath(const std::string& localization) {
    return AwardsSettings::usesSpanishPages(localization) ? "/es/awards/leyendas" : "/awards/legends";
}

void AwardsViewController::loadView() {
    auto base = platform::View::create(ScreenSkyvela::appFrame());
    awardsView_ = AwardsView::create(base->bounds());
    awardsView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
    setView(awardsView_);
    auto self = std::static_pointer_cast<AwardsViewController>(shared_from_this());
    awardsView_->topPanel()->setDelegate(std::static_pointer_cast<AwardsViewDelegate>(self));
    std::weak_ptr<AwardsViewController> weak = self;
    index_->loadIndexFileWithCompletionHandler([weak](bool) {
        auto self = weak.lock();
        if (!self || !self->awardsView_) return;
        self->updateServiceMessage();
        auto& grid = *self->awardsView_->galleryView();
        grid.reloadData();
        if (self->currentScrollOffset_ != kNoSavedOffset) grid.setContentOffset({0, self->currentScrollOffset_});
    });
}

void AwardsViewController::wireView() {
    auto self = std::static_pointer_cast<AwardsViewController>(shared_from_this());
    auto& bar = *awardsView_->tabBar();
    bar.setItems({SVTabBarItem::create("tabAwardsLegends", TabLegends, common("awards_legends")),
                  SVTabBarSubmitItem::create("tabAwardsSubmit", TabSubmit, common("awards_submit")),
                  SVTabBarItem::create("tabAwardsInfo", TabInfo, common("awards_info"))});
    bar.setDelegate(std::static_pointer_cast<KTTabBarDelegate>(self));
    auto& grid = *awardsView_->galleryView();
    grid.setDataSource(std::static_pointer_cast<platform::CollectionViewDataSource>(self));
    grid.setCollectionDelegate(std::static_pointer_cast<platform::CollectionViewDelegate>(self));
    std::weak_ptr<AwardsViewController> weak = self;
    awardsView_->refreshControl()->addAction(platform::ControlEvents::ValueChanged, [weak](platform::Control&) {
        if (auto self = weak.lock()) self->refreshGallery();
    });
    grid.registerCell(kCellIdentifier, [] { return AwardsThumbnailCollectionViewCell::create(); });
    updateServiceMessage();
    grid.reloadData();
}

void AwardsViewController::viewDidLoad() {
    DetailViewController::viewDidLoad();
    wireView();
}

void AwardsViewController::updateServiceMessage() {
    if (!awardsView_) return;
    const bool configured = !AwardsIndex::indexURL().empty();
    auto& label = *awardsView_->messageLabel();
    label.setText(AwardsSettings::problemsMessage({AwardsSettings::kBackendURLKey, AwardsSettings::kStorageURLKey}));
    label.setHidden(configured);
    awardsView_->setNeedsLayout();
}

void AwardsViewController::viewDidAppear(bool animated) {
    DetailViewController::viewDidAppear(animated);
    if (awardsView_) awardsView_->tabBar()->setActiveItem(nullptr);
}

void AwardsViewController::viewWillDisappear(bool animated) {
    DetailViewController::viewWillDisappear(animated);
    if (awardsView_) currentScrollOffset_ = awardsView_->galleryView()->contentOffset().y;
}

void AwardsViewController::didReceiveMemoryWarning() {
    DetailViewController::didReceiveMemoryWarning();
    if (!isViewLoaded() || view()->window()) return;
    if (awardsView_) {
        awardsView_->tabBar()->setDelegate({});
        awardsView_->galleryView()->setDataSource({});
        awardsView_->galleryView()->setCollectionDelegate({});
        awardsView_->removeFromSuperview();
        awardsView_.reset();
    }
    unloadView();
}

// ---- Grid --------------------------------------------------------------------------------------

int AwardsViewController::collectionViewNumberOfItemsInSection(platform::CollectionView&, int) {
    return static_cast<int>(index_->images().size());
}

std::optional<platform::Size> AwardsViewController::collectionViewLayoutSizeForItemAtIndexPath(platform::CollectionView&,
                                                                                              const platform::IndexPath&) {
    const double side = itemSideForWidth(awardsView_ ? awardsView_->gridWidth() : view()->bounds().width());
    return platform::Size{side, side};
}

std::shared_ptr<platform::CollectionViewCell> AwardsViewController::collectionViewCellForItemAtIndexPath(
    platform::CollectionView& cv, const platform::IndexPath& p) {
    auto cell = std::static_pointer_cast<AwardsThumbnailCollectionViewCell>(cv.dequeueReusableCell(kCellIdentifier, p));
    const auto& images = index_->images();
    if (p.row < 0 || p.row >= static_cast<int>(images.size())) return cell;
    // A record of an image that scrolled away is dropped.
    if (!cell->imageId().empty()) captionsCache_->erase(cell->imageId());
    const std::string& imageId = images[static_cast<std::size_t>(p.row)];
    cell->imageView()->setImage(nullptr);
    cell->setImageId(imageId);
    platform::ImageDownloader::sharedInstance().loadImage(
        cell->imageView(), AwardsImageAPI::thumbnailUrlForImageId(imageId, index_->bucketUrl()));
    cacheCaptionForImageId(imageId);
    return cell;
}

void AwardsViewController::cacheCaptionForImageId(const std::string& imageId) {
    if (captionsCache_->count(imageId)) return;
    std::weak_ptr<AwardsCaptionsCache> cache = captionsCache_;
    AwardsImageAPI::loadImageInfo(imageId, index_->bucketUrl(), [cache, imageId](std::shared_ptr<AwardsImageData> record) {
        if (auto c = cache.lock(); c && record) (*c)[imageId] = record;
    });
}

void AwardsViewController::collectionViewDidSelectItemAtIndexPath(platform::CollectionView&, const platform::IndexPath& p) {
    openGalleryAtIndex(p.row);
}

void AwardsViewController::refreshGallery() {
    std::weak_ptr<AwardsViewController> weak = std::static_pointer_cast<AwardsViewController>(shared_from_this());
    index_->loadIndexFileWithCompletionHandler([weak](bool changed) {
        auto self = weak.lock();
        if (!self || !self->awardsView_) return;
        self->awardsView_->refreshControl()->endRefreshing();
        if (changed) self->awardsView_->galleryView()->reloadData();
    });
}

// ---- Bar ---------------------------------------------------------------------------------------

void AwardsViewController::tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) {
    switch (item.tag()) {
        case TabLegends:
            // The page opens in the browser (or the alert says it is not set up): the item is done
            // with, as Submit is.
            AwardsLinks::openContestPage(legendsPath(AwardsSettings::preferredLocalization()), this);
            bar.setActiveItem(nullptr);
            break;
        case TabSubmit:
            doSubmitPhoto();
            bar.setActiveItem(nullptr);
            break;
        default:
            openInformation();
            break;
    }
}

void AwardsViewController::doSubmitPhoto() {
    if (!AwardsSettings::isServiceConfigured()) {
        MessageView::showMessageWithTitle(common("awards_not_set_up_title"),
                                          AwardsSettings::problemsMessage({AwardsSettings::kBackendURLKey, AwardsSettings::kStorageURLKey}),
                                          this);
        return;
    }
    openSubmitImageViewController();
}

void AwardsViewController::openSubmitImageViewController() {
    presentViewController(platform::NavigationController::create(AwardsSubmitImageViewController::create()), true);
}

void AwardsViewController::showAwardsCards() {
    auto cards = AwardsCardsViewController::create();
    cards->setDelegate(std::static_pointer_cast<AwardsCardsViewControllerDelegate>(
        std::static_pointer_cast<AwardsViewController>(shared_from_this())));
    presentViewController(cards, true);
}

void AwardsViewController::openInformation() {
    auto info = AwardsInfoViewController::create();
    info->setCardsDelegate(std::static_pointer_cast<AwardsCardsViewControllerDelegate>(
        std::static_pointer_cast<AwardsViewController>(shared_from_this())));
    if (auto* nav = navigationController()) nav->pushViewController(info, true);
}

void AwardsViewController::openGalleryAtIndex(int index) {
    const auto& images = index_->images();
    if (index < 0 || index >= static_cast<int>(images.size())) return;
    auto gallery = AwardsImageViewController::create(images, index_->bucketUrl(), captionsCache_, index);
    gallery->setTitle(title());
    if (auto* nav = navigationController()) nav->pushViewController(gallery, true);
}

void AwardsViewController::awardsViewDitTapOnLearnMore() { showAwardsCards(); }

void AwardsViewController::awardsCardsViewControllerDidTapOnSubmitNow() { doSubmitPhoto(); }

}  // namespace skyvela
