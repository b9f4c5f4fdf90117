#pragma once
// The contest's home screen, opened from the main menu: the header panel, the grid of thumbnails
// in index order with pull to refresh, and a bar with the legends page, submit and the
// information. A tap on a thumbnail opens the gallery at that image. Without a contest service
// set up, the grid says so and Submit explains it too.
#include <cfloat>
#include <map>
#include <memory>
#include <string>

#include "awards/AwardsImageData.h"
#include "awards/AwardsIndex.h"
#include "awards/AwardsView.h"
#include "ui/DetailViewController.h"

namespace skyvela {

// Image identifier to its information, shared by the feed and the gallery (main loop only).
using AwardsCaptionsCache = std::map<std::string, std::shared_ptr<AwardsImageData>>;

class AwardsCardsViewControllerDelegate {
public:
    virtual ~AwardsCardsViewControllerDelegate() = default;
    virtual void awardsCardsViewControllerDidTapOnSubmitNow() = 0;
};

class AwardsViewController : public DetailViewController,
                             public platform::CollectionViewDataSource,
                             public platform::CollectionViewDelegate,
                             public KTTabBarDelegate,
                             public AwardsViewDelegate,
                             public AwardsCardsViewControllerDelegate {
public:
    static constexpr const char* kClassName = "AwardsViewController";
    static constexpr double kNoSavedOffset = static_cast<double>(FLT_MAX);
    enum TabTag : long { TabLegends = 0, TabSubmit = 1, TabInfo = 2 };

    static std::shared_ptr<AwardsViewController> create();

    const std::shared_ptr<AwardsView>& awardsView() const { return awardsView_; }
    const std::shared_ptr<AwardsIndex>& index() const { return index_; }
    const std::vector<std::string>& images() const { return index_->images(); }
    const std::string& bucketUrl() const { return index_->bucketUrl(); }
    const std::shared_ptr<AwardsCaptionsCache>& captionsCache() const { return captionsCache_; }
    double currentScrollOffset() const { return currentScrollOffset_; }

    // Columns for a view width: up to 500 points 3, 768 4, 1200 5, wider 6.
    static int numberOfColsForWidth(double width);
    int numberOfColsForCurrentScreenWidth();
    // The side of a square thumbnail for a width.
    static double itemSideForWidth(double width);
    void cacheCaptionForImageId(const std::string& imageId);
    void refreshGallery();
    void doSubmitPhoto();
    void openSubmitImageViewController();
    void showAwardsCards();
    void openGalleryAtIndex(int index);
    void openInformation();
    // The legends page's path for a localization.
    static std::string legendsPath(const std::string& localization);

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

    // Grid.
    int collectionViewNumberOfItemsInSection(platform::CollectionView& cv, int section) override;
    std::shared_ptr<platform::CollectionViewCell> collectionViewCellForItemAtIndexPath(platform::CollectionView& cv,
                                                                                       const platform::IndexPath& p) override;
    void collectionViewDidSelectItemAtIndexPath(platform::CollectionView& cv, const platform::IndexPath& p) override;
    std::optional<platform::Size> collectionViewLayoutSizeForItemAtIndexPath(platform::CollectionView& cv,
                                                                            const platform::IndexPath& p) override;
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;
    void awardsViewDitTapOnLearnMore() override;
    void awardsCardsViewControllerDidTapOnSubmitNow() override;

protected:
    AwardsViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void wireView();
    void updateServiceMessage();
    std::shared_ptr<AwardsView> awardsView_;
    std::shared_ptr<AwardsIndex> index_ = AwardsIndex::create();
    std::shared_ptr<AwardsCaptionsCache> captionsCache_ = std::make_shared<AwardsCaptionsCache>();
    double currentScrollOffset_ = kNoSavedOffset;
};

}  // namespace skyvela
