/*
 * Ties together a viewer, the pages it owns and the two delegate interfaces through which they
 * report outwards. Pages tell the viewer about single taps, and the viewer asks its own delegate
 * to delete a photo; both links are weak, so neither side keeps the other alive. The viewer owns
 * its pages through two sets, and shares a locked cache with its background jobs. Apart from that
 * cache, the state has no lock and belongs to the main thread.
 */
#pragma once
// The full-screen viewer of a location's photos: one photo a page, swiped sideways, each page
// zoomed by a double tap or a pinch, a single tap hiding or showing the bars. The bottom bar
// deletes (after a confirmation) or shares the photo on show. Only the pages near the visible
// area exist; the neighbours are decoded ahead on a background queue from bytes copied on the
// main thread.
#include <memory>
#include <condition_variable>
#include <mutex>
#include <set>
#include <map>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "platform/store/ManagedObject.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ActivityViewController.h"
#include "ui/CustomMailActivity.h"
#include "ui/SVTabBar.h"

namespace skyvela {

class GalleryViewerViewController;
class GalleryZoomingScrollView;

// Implemented by whoever owns the stored photos. The viewer removes a photo from its own list only
// after a true result, so returning true without deleting would leave the two out of step.
class GalleryViewerViewControllerDelegate {
public:
    virtual ~GalleryViewerViewControllerDelegate() = default;
    // True when the photo was deleted and the store saved.
    virtual bool galleryViewerViewControllerDeletePhoto(GalleryViewerViewController& viewer,
                                                        const std::shared_ptr<platform::ManagedObject>& photo) = 0;
};

// Lets a page report a single tap without knowing the viewer's class.
class GalleryZoomingScrollViewDelegate {
public:
    virtual ~GalleryZoomingScrollViewDelegate() = default;
    virtual void galleryViewerViewControllerDidTapOnBackground(GalleryZoomingScrollView& page) = 0;
};

// One page, which is both the scroll view and its own delegate, so that it can name the view to
// zoom. It is reused for different photos, and its index says which one it stands for at the
// moment.
class GalleryZoomingScrollView : public platform::ScrollView, public platform::ScrollViewDelegate {
public:
    // Seconds to wait for a second tap before a first one counts as single. A longer wait makes
    // the bars respond later; a shorter one lets slow double taps toggle them.
    static constexpr double kSingleTapDelay = 0.35;
    static std::shared_ptr<GalleryZoomingScrollView> create() { return platform::makeShared<GalleryZoomingScrollView>(); }
    ~GalleryZoomingScrollView() override;

    std::size_t index() const { return index_; }
    void setIndex(std::size_t i) { index_ = i; }
    // Locks the weak reference, so callers get null once the delegate is gone and must test for
    // it.
    std::shared_ptr<GalleryZoomingScrollViewDelegate> tapDelegate() const { return tapDelegate_.lock(); }
    void setTapDelegate(std::weak_ptr<GalleryZoomingScrollViewDelegate> d) { tapDelegate_ = std::move(d); }
    platform::ImageView* photoImageView() const { return photoImageView_.get(); }
    platform::ActivityIndicatorView* spinner() const { return spinner_.get(); }

    void setImage(std::shared_ptr<platform::Image> image);
    void prepareForReuse();
    void displayImage();
    void displayImageFailure();
    void setMaxMinZoomScalesForCurrentBounds();
    void layoutSubviews() override;
    // Names the image view as the content that zooming scales; the spinner next to it keeps its
    // size.
    std::shared_ptr<platform::View> viewForZoomingInScrollView(platform::ScrollView& sv) override { return photoImageView_; }
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void notifyTapDelegate();

protected:
    // Protected, with makeShared as a friend, so that pages are made through create and have the
    // shared owner that setUp needs. The frame starts empty and is given by configurePageForIndex.
    GalleryZoomingScrollView() : platform::ScrollView(platform::Rect{}) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::size_t index_ = 0;
    std::shared_ptr<platform::ImageView> photoImageView_;
    std::shared_ptr<platform::ActivityIndicatorView> spinner_;
    std::weak_ptr<GalleryZoomingScrollViewDelegate> tapDelegate_;
};

// Acts as delegate for the scroll view, the tab bar, the pages and the mail activity, so their
// callbacks meet here and work on the same current page index.
class GalleryViewerViewController : public platform::ViewController,
                                    public platform::ScrollViewDelegate,
                                    public KTTabBarDelegate,
                                    public GalleryZoomingScrollViewDelegate,
                                    public CustomMailActivityDelegate {
public:
    static constexpr double kBarsAnimationDuration = 0.3;
    static constexpr double kTabBarAlpha = 0.9;
    // Upper bound on spare pages after tiling has trimmed them; further pages that scroll out are
    // released.
    static constexpr std::size_t kMaxRecycledPages = 2;

    // Takes over the list by value. The viewer later erases entries from its own copy, so the
    // caller's vector is not changed.
    static std::shared_ptr<GalleryViewerViewController> create(std::vector<std::shared_ptr<platform::ManagedObject>> photos) {
        return platform::makeShared<GalleryViewerViewController>(std::move(photos));
    }
    ~GalleryViewerViewController() override;

    std::shared_ptr<GalleryViewerViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GalleryViewerViewControllerDelegate> d) { delegate_ = std::move(d); }
    const std::vector<std::shared_ptr<platform::ManagedObject>>& photos() const { return photos_; }
    std::size_t currentPageIndex() const { return currentPageIndex_; }
    platform::ScrollView* pagingScrollView() const { return pagingScrollView_.get(); }
    SVTabBar* tabBar() const { return tabBar_.get(); }
    // Ordered by pointer and not by page index, so the order of iteration says nothing about
    // position; use pageForIndex to find a page.
    const std::set<std::shared_ptr<GalleryZoomingScrollView>>& visiblePages() const { return visiblePages_; }
    std::size_t recycledPageCount() const { return recycledPages_.size(); }
    GalleryZoomingScrollView* pageForIndex(std::size_t index) const;
    bool hasCachedImage(std::size_t index) const;
    // Waits for the background decoding to finish (tests and shutdown).
    void waitForPreloading();

    void setInitialPageIndex(std::size_t index);
    void reloadData();
    void jumpToPageAtIndex(std::size_t index);
    platform::Rect frameForPageAtIndex(std::size_t index) const;
    platform::Point contentOffsetForPageAtIndex(std::size_t index) const;
    void updateNavigation();
    // Can be called repeatedly: pages already in place are left alone, and before the scroll view
    // exists or with no photos it does nothing.
    void tilePages();
    bool isDisplayingPageForIndex(std::size_t index) const;
    void configurePageForIndex(GalleryZoomingScrollView& page, std::size_t index);
    // Call after currentPageIndex_ has changed, on the main thread, as it reads the store objects.
    // Each call replaces the request before it.
    void loadAdjacentPhotosIfNecessary();
    void toggleControlVisibility();
    bool prefersStatusBarHidden() const override;
    void showDeleteActionSheet();
    void deleteCurrentImage();
    void showActionSheet();
    void performMailActivity(CustomMailActivity& activity) override;
    const std::shared_ptr<platform::ActivityViewController>& activityController() const { return activityController_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) override;
    void didReceiveMemoryWarning() override;
    void scrollViewDidScroll(platform::ScrollView& sv) override;
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;
    // Which page was tapped is irrelevant, since the bars belong to the whole viewer.
    void galleryViewerViewControllerDidTapOnBackground(GalleryZoomingScrollView& page) override { toggleControlVisibility(); }

protected:
    explicit GalleryViewerViewController(std::vector<std::shared_ptr<platform::ManagedObject>> photos)
        : photos_(std::move(photos)) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    struct Preload;
    std::shared_ptr<platform::Image> cachedImage(std::size_t index) const;
    std::shared_ptr<platform::Image> imageOf(std::size_t index) const;
    void clearCache();

    std::weak_ptr<GalleryViewerViewControllerDelegate> delegate_;
    std::shared_ptr<SVTabBar> tabBar_;
    // Page indexes are positions in this list, so erasing an entry renumbers all later pages and
    // calls for clearing the cache.
    std::vector<std::shared_ptr<platform::ManagedObject>> photos_;
    std::shared_ptr<platform::ScrollView> pagingScrollView_;
    // A page is in this set or in recycledPages_, not in both; tilePages moves it between them.
    std::set<std::shared_ptr<GalleryZoomingScrollView>> visiblePages_;
    std::set<std::shared_ptr<GalleryZoomingScrollView>> recycledPages_;
    std::size_t currentPageIndex_ = 0;
    // Holds the page across a size change, when scroll callbacks may alter currentPageIndex_.
    std::size_t pageIndexBeforeRotation_ = 0;
    // Decoded pictures by page index, shared with the preloading job.
    struct Cache {
        // Guards all the other fields here, which the main thread and the jobs both use.
        mutable std::mutex lock;
        std::map<std::size_t, std::shared_ptr<platform::Image>> images;
        std::size_t generation = 0;  // bumped whenever the indexes change meaning
        std::size_t latestRequest = 0;  // only the newest preloading job may change the cache
        // Jobs queued or under way. It goes up before queueing and down at the job's end, and idle
        // is signalled on each decrease.
        std::size_t running = 0;
        std::condition_variable idle;
    };
    // Shared and not a plain member, because each job holds a reference and can finish its
    // bookkeeping independently of the viewer.
    std::shared_ptr<Cache> cache_ = std::make_shared<Cache>();
    bool viewIsActive_ = false;
    std::shared_ptr<platform::ActivityViewController> activityController_;
    // The tab item the share popover hangs from, kept so the popover can be placed again after a
    // size change. Empty when the sheet is not anchored to the bar.
    std::shared_ptr<SVTabBarItem> activityControllerTabBarItem_;
    // Changes when a toggle starts, not when its fade ends, so it states where the bars are
    // heading.
    bool barsHidden_ = false;
};

}  // namespace skyvela
