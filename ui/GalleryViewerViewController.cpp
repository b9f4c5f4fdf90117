/*
 * Lays the photos side by side in a paging scroll view and turns the scroll offset into a current
 * page index, which drives the title, the sharing and deleting, and the decoding of neighbours.
 * Scrolling leads to tiling, where pages leaving the view are recycled and pages entering it are
 * given an index, a frame and an image. The images come from a cache shared with background jobs
 * and guarded by its lock, or else from the store object. Content size has to be set before the
 * offset, and a page's frame before its image, since each later step measures the earlier one.
 */
#include "ui/GalleryViewerViewController.h"

#include <algorithm>
#include <cmath>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/Touch.h"
#include "ui/CommonText.h"
#include "ui/CustomMailActivity.h"
#include "ui/DevicePlatform.h"
#include "ui/GalleryPhoto.h"
#include "ui/SVActivityProvider.h"
#include "ui/SharerManager.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::AutoresizingMask;
using platform::Rect;

namespace {

// Gives an image just for objects that are GalleryPhoto at run time; anything else yields null,
// which leaves the page spinning and makes the share command do nothing.
std::shared_ptr<platform::Image> decodedImage(const platform::ManagedObject& o) {
    if (auto* photo = dynamic_cast<const GalleryPhoto*>(&o)) return photo->underlyingImage();
    return nullptr;
}
}  // namespace

// --- Page -----------------------------------------------------------------------------------------

GalleryZoomingScrollView::~GalleryZoomingScrollView() { platform::RunLoop::main().cancelPerforms(this); }

// Registers the page as its own scroll delegate. That takes shared_from_this, which needs an
// owning shared_ptr, so it cannot be done in the constructor.
void GalleryZoomingScrollView::setUp() {
    platform::ScrollView::setUp();
    setBackgroundColor(uiColor(ColorConstants::panelColor()));
    setDelegate(std::dynamic_pointer_cast<platform::ScrollViewDelegate>(shared_from_this()));
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setDecelerationRate(kDecelerationRateFast);
    setAutoresizingMask(AutoresizingMask::FlexibleSize);
    photoImageView_ = platform::ImageView::create(bounds());
    photoImageView_->setContentMode(platform::ContentMode::Center);
    photoImageView_->setBackgroundColor(platform::Color::blackColor());
    addSubview(photoImageView_);
    spinner_ = platform::ActivityIndicatorView::create(platform::ActivityIndicatorStyle::Large);
    spinner_->setColor(platform::Color::whiteColor());
    spinner_->setHidesWhenStopped(true);
    spinner_->setAutoresizingMask(AutoresizingMask::FlexibleMargins);
    addSubview(spinner_);
}

// A null image is accepted: displayImage then hides the image view and leaves the spinner running.
// With an image, the spinner started here is stopped again within the same call.
void GalleryZoomingScrollView::setImage(std::shared_ptr<platform::Image> image) {
    spinner_->startAnimating();
    photoImageView_->setImage(std::move(image));
    displayImage();
}

// Drops the picture but keeps the old index, frame and zoom; configurePageForIndex overwrites
// those before the page is shown again.
void GalleryZoomingScrollView::prepareForReuse() { photoImageView_->setImage(nullptr); }

// Rebuilds the page for whatever the image view now holds. The zoom goes back to 1 first, so that
// the new frame is set at the image's natural size and not through the previous photo's scale.
void GalleryZoomingScrollView::displayImage() {
    setMaximumZoomScale(1);
    setMinimumZoomScale(1);
    setZoomScale(1);
    setContentSize({0, 0});
    if (auto image = photoImageView_->image()) {
        spinner_->stopAnimating();
        photoImageView_->setFrame(Rect{0, 0, image->size().width, image->size().height});
        photoImageView_->setHidden(false);
        setMaxMinZoomScalesForCurrentBounds();
    } else {
        photoImageView_->setHidden(true);
        spinner_->startAnimating();
    }
    setNeedsLayout();
}

void GalleryZoomingScrollView::displayImageFailure() { spinner_->stopAnimating(); }

// Works out the scale at which the whole image fits the page, and starts there. A page of 400 by
// 800 with an image of 1600 by 1200 gives x = 0.25 and y = 0.67, so the minimum is 0.25. The
// maximum stays 1, so an image is never enlarged beyond its natural size.
void GalleryZoomingScrollView::setMaxMinZoomScalesForCurrentBounds() {
    setMaximumZoomScale(1);
    setMinimumZoomScale(1);
    setZoomScale(1);
    auto image = photoImageView_->image();
    // Without an image, or with an empty frame, all scales stay at 1; the second check also keeps
    // the divisions below from dividing by zero.
    if (!image) return;
    const Rect f = photoImageView_->frame();
    if (f.width() <= 0 || f.height() <= 0) return;
    const double x = bounds().width() / f.width();
    const double y = bounds().height() / f.height();
    // An image smaller than the page both ways stays at 1: 200 by 100 on 400 by 800 gives x = 2
    // and y = 8. If it is too large one way only, the smaller ratio wins: 200 by 1600 gives 2 and
    // 0.5, hence 0.5.
    const double minScale = (x > 1 && y > 1) ? 1 : std::min(x, y);
    setContentSize(f.size);
    setMaximumZoomScale(1);
    setMinimumZoomScale(minScale);
    setZoomScale(minScale);
    setNeedsLayout();
}

// Centres the image along each axis where it is smaller than the page and pins it to 0 where it is
// larger, so that scrolling reaches its edge. An image shown at 400 by 300 on a page of 400 by 800
// lands at x = 0, y = 250.
void GalleryZoomingScrollView::layoutSubviews() {
    platform::ScrollView::layoutSubviews();
    const Rect b = bounds();
    // The centre is offset by the bounds origin, which keeps the spinner in the middle of the
    // visible part when the page is scrolled.
    if (spinner_->isAnimating())
        spinner_->setCenter({b.x() + std::floor(b.width() / 2), b.y() + std::floor(b.height() / 2)});
    Rect f = photoImageView_->frame();
    const double x = f.width() < b.width() ? std::floor((b.width() - f.width()) / 2) : 0;
    const double y = f.height() < b.height() ? std::floor((b.height() - f.height()) / 2) : 0;
    photoImageView_->setFrame(Rect{x, y, f.width(), f.height()});
}

void GalleryZoomingScrollView::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    platform::ScrollView::touchesBegan(touches, event);
    // A new touch cancels a single tap still waiting out its delay, so the first half of a double
    // tap does not toggle the bars.
    platform::RunLoop::main().cancelPerforms(this);
}

void GalleryZoomingScrollView::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    platform::ScrollView::touchesEnded(touches, event);
    if (touches.empty()) return;
    const auto& touch = touches.front();
    // A double tap switches between the fitting scale and a closer look at the touched point. A
    // single tap is held back for kSingleTapDelay, because only the absence of a second touch
    // shows that it was single.
    if (touch->tapCount() == 2) {
        platform::RunLoop::main().cancelPerforms(this);
        if (!photoImageView_->image()) return;
        // Scales are floating-point values that have been through the scroll view, so they are
        // compared with a tolerance. When minimum and maximum are both 1, there is no range to
        // zoom in.
        if (std::abs(zoomScale() - minimumZoomScale()) < 1e-9) {
            const platform::Point p = touch->locationInView(photoImageView_.get());
            zoomToRect(Rect{p.x, p.y, 1, 1}, true);
        } else {
            setZoomScale(minimumZoomScale(), true);
        }
    } else if (touch->tapCount() == 1 && tapDelegate()) {
        // The delayed call holds the page weakly, so a waiting tap does not keep a discarded page
        // alive.
        std::weak_ptr<GalleryZoomingScrollView> weak = sharedAs<GalleryZoomingScrollView>();
        platform::RunLoop::main().performAfterDelay(this, kSingleTapDelay, [weak] {
            if (auto page = weak.lock()) page->notifyTapDelegate();
        });
    }
}

void GalleryZoomingScrollView::notifyTapDelegate() {
    // Fetched again here, as the delegate may have gone away during the delay.
    if (auto d = tapDelegate()) d->galleryViewerViewControllerDidTapOnBackground(*this);
}

// --- Viewer ---------------------------------------------------------------------------------------

GalleryViewerViewController::~GalleryViewerViewController() {
    platform::RunLoop::main().cancelPerforms(this);
    // Blocks until no job is counted as running. The jobs capture the cache and copied bytes,
    // never the viewer, so they cannot hold off this destructor by owning it.
    waitForPreloading();
}

// Builds the scroll view first and the tab bar after it, so the bar lies on top. The content size
// is in place before reloadData sets the offset, and an index given to setInitialPageIndex before
// loading takes effect there.
void GalleryViewerViewController::viewDidLoad() {
    auto root = view();
    pagingScrollView_ = platform::ScrollView::create(root->bounds());
    pagingScrollView_->setAutoresizingMask(AutoresizingMask::FlexibleSize);
    pagingScrollView_->setPagingEnabled(true);
    pagingScrollView_->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    pagingScrollView_->setShowsHorizontalScrollIndicator(false);
    pagingScrollView_->setShowsVerticalScrollIndicator(false);
    pagingScrollView_->setAlwaysBounceHorizontal(true);
    pagingScrollView_->setContentInsetAdjustmentBehavior(platform::ContentInsetAdjustmentBehavior::Never);
    const Rect b = pagingScrollView_->bounds();
    pagingScrollView_->setContentSize({b.width() * static_cast<double>(photos_.size()), b.height()});
    pagingScrollView_->setDelegate(std::dynamic_pointer_cast<platform::ScrollViewDelegate>(shared_from_this()));
    root->addSubview(pagingScrollView_);
    // Undone in viewWillDisappear, since the navigation bar belongs to the navigation controller
    // and outlasts this screen.
    if (auto* nav = navigationController()) nav->navigationBar()->setTranslucent(true);

    const double h = SVTabBar::defaultHeight();
    tabBar_ = SVTabBar::create(Rect{0, root->bounds().height() - h, root->bounds().width(), h});
    tabBar_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleTopMargin);
    // The numbers are the tags that tabBarDidSelectItem tests: 0 deletes, 1 shares.
    // showActionSheet also relies on the share item being second in the list.
    tabBar_->setItems({SVTabBarItem::create(std::string("tabDelete"), 0, common("delete")),
                       SVTabBarItem::create(std::string("tabAction"), 1, common("tab_action"))});
    tabBar_->setDelegate(std::dynamic_pointer_cast<KTTabBarDelegate>(shared_from_this()));
    tabBar_->setAlpha(kTabBarAlpha);
    root->addSubview(tabBar_);

    reloadData();
    loadAdjacentPhotosIfNecessary();
    updateNavigation();
}

// Clamps to the last photo: with 5 photos, 9 becomes 4. On an empty list the index is stored as
// given, and the other methods test for the empty list or the range themselves. Before the view is
// loaded the index is just remembered.
void GalleryViewerViewController::setInitialPageIndex(std::size_t index) {
    if (!photos_.empty() && index >= photos_.size()) index = photos_.size() - 1;
    currentPageIndex_ = index;
    if (isViewLoaded()) {
        jumpToPageAtIndex(index);
        // Until the view has appeared, the pages are tiled directly instead of counting on a
        // scroll callback to do it.
        if (!viewIsActive_) tilePages();
    }
    updateNavigation();
}

// Throws away every page, visible or recycled, and tiles again from the current index. It does not
// touch the content size, so a caller that changes the number of photos has to set that first.
void GalleryViewerViewController::reloadData() {
    visiblePages_.clear();
    recycledPages_.clear();
    // Walks a copy of the subview list, because removing a view changes the original during the
    // loop.
    for (auto& v : std::vector<std::shared_ptr<platform::View>>(pagingScrollView_->subviews()))
        if (dynamic_cast<GalleryZoomingScrollView*>(v.get())) v->removeFromSuperview();
    pagingScrollView_->setContentOffset(contentOffsetForPageAtIndex(currentPageIndex_));
    tilePages();
}

// An index past the end is ignored. currentPageIndex_ is not set here, so callers that need it
// exact, such as deleteCurrentImage, assign it before calling.
void GalleryViewerViewController::jumpToPageAtIndex(std::size_t index) {
    if (index < photos_.size()) {
        pagingScrollView_->setContentOffset({frameForPageAtIndex(index).x(), 0});
        updateNavigation();
    }
}

Rect GalleryViewerViewController::frameForPageAtIndex(std::size_t index) const {
    const Rect b = pagingScrollView_->bounds();
    return Rect{static_cast<double>(index) * b.width(), 0, b.width(), b.height()};
}

platform::Point GalleryViewerViewController::contentOffsetForPageAtIndex(std::size_t index) const {
    return {static_cast<double>(index) * pagingScrollView_->bounds().width(), 0};
}

void GalleryViewerViewController::updateNavigation() {
    // Indexes count from 0 and the title from 1, so index 0 of 5 photos passes 1 and 5. If
    // formatting fails, the title becomes empty.
    const auto text = platform::StringFormatter::format(common("photo_of_x_x"),
                                                        {static_cast<std::int64_t>(currentPageIndex_ + 1),
                                                         static_cast<std::int64_t>(photos_.size())});
    setTitle(text.value_or(""));
}

// --- Tiling ---------------------------------------------------------------------------------------

void GalleryViewerViewController::tilePages() {
    if (!pagingScrollView_ || photos_.empty()) return;
    const Rect b = pagingScrollView_->bounds();
    if (b.width() <= 0) return;
    const long n = static_cast<long>(photos_.size());
    // Finds the pages that the visible strip touches. At width 400 and offset 600 it spans 600 to
    // 1000, giving pages 1 and 2. At offset 400 the right edge is 800, and taking off 1 gives page
    // 1 alone instead of also the neighbour that merely touches the edge.
    long first = static_cast<long>(std::floor(static_cast<float>(b.minX()) / static_cast<float>(b.width())));
    long last = static_cast<long>(std::floor(static_cast<float>(b.maxX() - 1) / static_cast<float>(b.width())));
    // Bouncing past either end gives numbers outside the list: offset -50 yields -1 for the first
    // page, which becomes 0.
    first = std::max(first, 0L);
    last = std::min(last, n - 1);

    // Pages that left the strip are retired before new ones are made, so a page freed in this pass
    // can be used again below. It goes into the recycled set before it is erased here, which keeps
    // an owner throughout.
    for (auto it = visiblePages_.begin(); it != visiblePages_.end();) {
        const long i = static_cast<long>((*it)->index());
        if (i < first || i > last) {
            recycledPages_.insert(*it);
            (*it)->prepareForReuse();
            (*it)->removeFromSuperview();
            it = visiblePages_.erase(it);
        } else {
            ++it;
        }
    }
    while (recycledPages_.size() > kMaxRecycledPages) recycledPages_.erase(recycledPages_.begin());

    for (long i = first; i <= last; ++i) {
        if (isDisplayingPageForIndex(static_cast<std::size_t>(i))) continue;
        std::shared_ptr<GalleryZoomingScrollView> page;
        // Which recycled page is taken does not matter, since configurePageForIndex replaces its
        // index, frame and image. The tap delegate is set on creation alone, because a recycled
        // page keeps it.
        if (!recycledPages_.empty()) {
            page = *recycledPages_.begin();
            recycledPages_.erase(recycledPages_.begin());
        } else {
            page = GalleryZoomingScrollView::create();
            page->setTapDelegate(std::dynamic_pointer_cast<GalleryZoomingScrollViewDelegate>(shared_from_this()));
        }
        configurePageForIndex(*page, static_cast<std::size_t>(i));
        pagingScrollView_->addSubview(page);
        visiblePages_.insert(page);
    }
}

bool GalleryViewerViewController::isDisplayingPageForIndex(std::size_t index) const {
    return pageForIndex(index) != nullptr;
}

// The pointer is borrowed from visiblePages_ and stays good as long as the page is owned there;
// tiling, reloading or deleting may drop it.
GalleryZoomingScrollView* GalleryViewerViewController::pageForIndex(std::size_t index) const {
    for (auto& p : visiblePages_)
        if (p->index() == index) return p.get();
    return nullptr;
}

// Returns a shared pointer, so the image survives for the caller even if a job or clearCache
// removes the entry as soon as the lock is released.
std::shared_ptr<platform::Image> GalleryViewerViewController::cachedImage(std::size_t index) const {
    std::lock_guard lock(cache_->lock);
    auto it = cache_->images.find(index);
    return it == cache_->images.end() ? nullptr : it->second;
}

bool GalleryViewerViewController::hasCachedImage(std::size_t index) const { return cachedImage(index) != nullptr; }

// Prefers the image decoded ahead and otherwise asks the store object. The fallback result is not
// put into the cache. Null means an index out of range or an object with no image to give.
std::shared_ptr<platform::Image> GalleryViewerViewController::imageOf(std::size_t index) const {
    if (index >= photos_.size()) return nullptr;
    if (auto image = cachedImage(index)) return image;
    return decodedImage(*photos_[index]);
}

void GalleryViewerViewController::configurePageForIndex(GalleryZoomingScrollView& page, std::size_t index) {
    page.setIndex(index);
    // Must come before setImage, which computes the fitting scale from the page's bounds; with a
    // recycled page's old size the scale would be wrong.
    page.setFrame(frameForPageAtIndex(index));
    page.setImage(imageOf(index));
}

// Emptying the map is not enough, as a running job could still add an image under an old index.
// Raising the generation under the same lock makes such a job discard its result.
void GalleryViewerViewController::clearCache() {
    std::lock_guard lock(cache_->lock);
    cache_->images.clear();
    ++cache_->generation;
}

void GalleryViewerViewController::waitForPreloading() {
    std::unique_lock lock(cache_->lock);
    // The count is raised before a job is queued, so a wait started right after a request covers
    // that request too.
    cache_->idle.wait(lock, [this] { return cache_->running == 0; });
}

void GalleryViewerViewController::loadAdjacentPhotosIfNecessary() {
    const std::size_t n = photos_.size();
    const std::size_t current = currentPageIndex_;
    // The neighbours' bytes are copied here, on the main thread: the job never touches the store
    // objects or the list, which a deletion may shorten meanwhile.
    struct Job {
        std::size_t index;
        std::shared_ptr<platform::Data> bytes;
    };
    std::vector<Job> jobs;
    auto take = [&](std::size_t i) {
        if (i >= n) return;
        auto& o = *photos_[i];
        // Objects of another media type are skipped, so a neighbour that is not an image costs no
        // copying or decoding.
        if (o.valueForKey("mediaType").optionalString().value_or("") != kGalleryImageType) return;
        const auto stored = o.valueForKey("image");
        if (auto d = stored.dataValue()) jobs.push_back({i, std::make_shared<platform::Data>(*d)});
    };
    // The test for 0 comes first because the index is unsigned, and 0 - 1 would wrap to a huge
    // number. Neighbours already cached are not decoded again.
    if (current > 0 && !hasCachedImage(current - 1)) take(current - 1);
    if (current + 1 < n && !hasCachedImage(current + 1)) take(current + 1);
    std::size_t generation, request;
    {
        // Takes the job's ticket: the generation it belongs to and its own request number. Raising
        // latestRequest makes any earlier job stale at once. This happens even when there is
        // nothing to decode, since the job also evicts old entries.
        std::lock_guard lock(cache_->lock);
        generation = cache_->generation;
        request = ++cache_->latestRequest;
        ++cache_->running;
    }
    // Jobs run side by side on the global queue and may finish out of order: a job that a newer
    // one has replaced changes nothing, so an older page's neighbours never push out the new ones.
    auto cache = cache_;
    platform::OperationQueue::globalQueue().addOperation([cache, jobs, current, generation, request] {
        // Reads shared counters, so it may be called only with the cache lock held, as each use
        // below does.
        auto stillNewest = [&] { return cache->latestRequest == request && cache->generation == generation; };
        {
            std::lock_guard lock(cache->lock);
            if (stillNewest()) {
                // Keeps the cache to a small window. Moving from page 4 to 5 leaves 3 behind, so 3
                // and 7 go while 4 and 6 are wanted. The test for 2 again guards against unsigned
                // wrap.
                if (current >= 2) cache->images.erase(current - 2);
                cache->images.erase(current + 2);
            }
        }
        for (const auto& job : jobs) {
            {
                std::lock_guard lock(cache->lock);
                if (!stillNewest() || cache->images.count(job.index)) continue;
            }
            // Decoding is slow and runs without the lock, so the main thread can read the cache
            // meanwhile. That is why stillNewest is asked once more before the result is stored.
            auto image = platform::Image::fromData(*job.bytes);
            if (!image) continue;
            std::lock_guard lock(cache->lock);
            if (stillNewest()) cache->images[job.index] = image;
        }
        // Reached by stale jobs as well, because they skip their images with continue instead of
        // returning. Otherwise the count would never fall to 0 and waitForPreloading would hang.
        std::lock_guard lock(cache->lock);
        --cache->running;
        cache->idle.notify_all();
    });
}

void GalleryViewerViewController::scrollViewDidScroll(platform::ScrollView& sv) {
    if (&sv != pagingScrollView_.get() || photos_.empty()) return;
    tilePages();
    const double width = sv.bounds().width();
    if (width <= 0) return;
    // The current page changes at the halfway point. With width 400, offset 590 gives floor(0.975)
    // + 1 = 1, and offset 600 gives floor(1) + 1 = 2. The clamp covers bouncing past the ends.
    long index = static_cast<long>(std::floor((sv.contentOffset().x - width / 2) / width)) + 1;
    index = std::clamp(index, 0L, static_cast<long>(photos_.size()) - 1);
    if (static_cast<std::size_t>(index) != currentPageIndex_) {
        // Set before the two calls below, which both read it. Comparing first keeps them from
        // running on every small scroll step.
        currentPageIndex_ = static_cast<std::size_t>(index);
        updateNavigation();
        loadAdjacentPhotosIfNecessary();
    }
}

// --- Bars -----------------------------------------------------------------------------------------

void GalleryViewerViewController::toggleControlVisibility() {
    auto* nav = navigationController();
    const bool show = barsHidden_;
    auto* bar = nav ? nav->navigationBar() : nullptr;
    // Views must be unhidden before they can fade in, so showing does it here, while hiding waits
    // for the end of the fade in the completion block.
    if (show) {
        if (nav) nav->setNavigationBarHidden(false, false);
        tabBar_->setHidden(false);
    }
    barsHidden_ = !show;
    std::weak_ptr<GalleryViewerViewController> weak = sharedAs<GalleryViewerViewController>();
    platform::View::animate(
        kBarsAnimationDuration,
        [this, bar, show] {
            if (bar) bar->setAlpha(show ? 1 : 0);
            tabBar_->setAlpha(show ? kTabBarAlpha : 0);
        },
        [weak, show](bool) {
            auto s = weak.lock();
            if (!s) return;
            if (auto* n = s->navigationController()) {
                n->setNavigationBarHidden(!show, false);
                // The navigation bar gets full opacity back even when hidden, so it is not left
                // transparent for whoever shows it next.
                n->navigationBar()->setAlpha(1);
            }
            s->tabBar_->setHidden(!show);
        });
}

bool GalleryViewerViewController::prefersStatusBarHidden() const { return barsHidden_; }

void GalleryViewerViewController::tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) {
    if (item.tag() == 0) showDeleteActionSheet();
    else showActionSheet();
    // Cleared last, because showActionSheet reads the active item to anchor its popover.
    bar.setActiveItem(nullptr);
}

void GalleryViewerViewController::showDeleteActionSheet() {
    auto alert = platform::AlertController::create(common("delete"), common("delete_image_confirmation"),
                                                   platform::AlertControllerStyle::Alert);
    alert->addAction(platform::AlertAction::create(common("button_cancel"), platform::AlertActionStyle::Cancel));
    // The handler holds the viewer weakly, so an open alert does not keep it alive; if the viewer
    // is gone, confirming does nothing.
    std::weak_ptr<GalleryViewerViewController> weak = sharedAs<GalleryViewerViewController>();
    alert->addAction(platform::AlertAction::create(common("delete"), platform::AlertActionStyle::Destructive,
                                                   [weak](platform::AlertAction&) {
                                                       if (auto s = weak.lock()) s->deleteCurrentImage();
                                                   }));
    presentViewController(alert, true);
}

// The delegate deletes first, and the list changes only after it reports success. With no delegate
// or a refusal, pages, cache and index stay as they were.
void GalleryViewerViewController::deleteCurrentImage() {
    if (currentPageIndex_ >= photos_.size()) return;
    const std::size_t c = currentPageIndex_;
    auto photo = photos_[c];
    auto d = delegate();
    if (!d || !d->galleryViewerViewControllerDeletePhoto(*this, photo)) return;
    photos_.erase(photos_.begin() + static_cast<long>(c));
    // With no photo left there is nothing to page to, so the viewer leaves the screen and skips
    // the rest.
    if (photos_.empty()) {
        if (auto* nav = navigationController()) nav->popViewController(true);
        return;
    }
    // Cached images are keyed by position, and after deleting index 3 the photo once at 4 sits at
    // 3. Old entries would show the wrong picture.
    clearCache();
    const Rect b = pagingScrollView_->bounds();
    pagingScrollView_->setContentSize({b.width() * static_cast<double>(photos_.size()), b.height()});
    // Moves to the photo before the deleted one: deleting index 3 shows 2, while deleting index 0
    // stays at 0 and shows what was second.
    const std::size_t target = c == 0 ? 0 : c - 1;
    currentPageIndex_ = target;
    jumpToPageAtIndex(target);
    // Every page after the deleted one now shows another photo: draw them afresh.
    for (auto& p : visiblePages_) {
        p->prepareForReuse();
        p->removeFromSuperview();
    }
    visiblePages_.clear();
    tilePages();
    updateNavigation();
    loadAdjacentPhotosIfNecessary();
}

void GalleryViewerViewController::showActionSheet() {
    auto image = imageOf(currentPageIndex_);
    if (!image) return;  // a video: nothing to share
    auto self = sharedAs<GalleryViewerViewController>();
    auto mail = std::make_shared<CustomMailActivity>();
    mail->setDelegate(std::static_pointer_cast<CustomMailActivityDelegate>(self));
    mail->setScreenshot(image);
    mail->setTitle(common("action_share_by_email"));
    auto provider = std::make_shared<SVActivityProvider>("");
    provider->setFacebookText(common("share_planned_with"));
    provider->setTwitterText(common("share_planned_with"));
    // Kept in a member so that a size change can move its popover; the completion handler releases
    // it.
    activityController_ = platform::ActivityViewController::create(
        {platform::ActivityItem::makeSource(provider), platform::ActivityItem::makeImage(image)}, {mail});
    // The system mail entry is excluded because the custom mail activity passed above takes its
    // place.
    activityController_->setExcludedActivityTypes(
        {platform::activity_type::kMail, "PostToWeibo", platform::activity_type::kMessage, platform::activity_type::kPrint,
         platform::activity_type::kAssignToContact, platform::activity_type::kAddToReadingList, "PostToFlickr",
         "PostToVimeo", "PostToTencentWeibo", platform::activity_type::kAirDrop});
    // On a big screen the sheet hangs from a tab item: the active one or, when the sheet was
    // opened without a tap on the bar, the second item.
    if (DevicePlatform::hasBigScreen() && tabBar_) {
        activityControllerTabBarItem_ = tabBar_->activeItem();
        if (!activityControllerTabBarItem_ && tabBar_->items().size() > 1) activityControllerTabBarItem_ = tabBar_->items()[1];
        if (activityControllerTabBarItem_) tabBar_->hangPopoverFromItem(*activityController_, *activityControllerTabBarItem_, view());
    }
    // The controller is owned by this viewer and holds the handler, so a strong capture would make
    // the two keep each other alive.
    std::weak_ptr<GalleryViewerViewController> weak = self;
    activityController_->setCompletionWithItemsHandler(
        [weak](std::optional<std::string>, bool, const std::vector<platform::ActivityItem>&, const std::optional<platform::Error>&) {
            auto s = weak.lock();
            if (!s) return;
            s->activityController_.reset();
            s->activityControllerTabBarItem_.reset();
            if (s->tabBar_) s->tabBar_->setActiveItem(nullptr);
        });
    presentViewController(activityController_, true);
}

// Sends the picture stored in the activity when the sheet opened, so a later page change does not
// alter what is mailed.
void GalleryViewerViewController::performMailActivity(CustomMailActivity& activity) {
    SharerManager::sharedInstance().shareByEmailWithSubject(common("share_gallery_mail_subject"), "", activity.screenshot(),
                                                            this);
}

// --- Life cycle -----------------------------------------------------------------------------------

void GalleryViewerViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    viewIsActive_ = true;
}

void GalleryViewerViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    if (auto* nav = navigationController()) {
        // Brings the shared navigation bar back to visible, opaque and not translucent, in case
        // the viewer is left while its bars are hidden.
        nav->setNavigationBarHidden(false, false);
        nav->navigationBar()->setAlpha(1);
        nav->navigationBar()->setTranslucent(false);
    }
    platform::RunLoop::main().cancelPerforms(this);
    // Delayed taps are registered under the page and not the viewer, so each page needs its own
    // cancel; otherwise a late tap could toggle the bars after leaving.
    for (auto& p : visiblePages_) platform::RunLoop::main().cancelPerforms(p.get());
}

void GalleryViewerViewController::viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) {
    platform::ViewController::viewWillTransitionToSize(size, coordinator);
    // Resizing can set off scroll callbacks that change currentPageIndex_, so the page is
    // remembered here and restored in the transition block.
    pageIndexBeforeRotation_ = currentPageIndex_;
    std::weak_ptr<GalleryViewerViewController> weak = sharedAs<GalleryViewerViewController>();
    coordinator.animateAlongsideTransition([weak, size] {
        auto s = weak.lock();
        if (!s || !s->pagingScrollView_) return;
        // Uses the coming size: 5 photos at a new width of 800 need 4000. It precedes the jump so
        // that the target offset lies within the content.
        s->pagingScrollView_->setContentSize({size.width * static_cast<double>(s->photos_.size()), size.height});
        s->currentPageIndex_ = s->pageIndexBeforeRotation_;
        s->jumpToPageAtIndex(s->currentPageIndex_);
        for (auto& p : s->visiblePages_) {
            p->prepareForReuse();
            s->configurePageForIndex(*p, s->pageIndexBeforeRotation_);
        }
        // The tab item moves with the new layout, so an open popover has to be given its new
        // anchor rectangle.
        if (s->activityController_ && s->activityControllerTabBarItem_ && DevicePlatform::hasBigScreen())
            if (auto* popover = s->activityController_->popoverPresentationController())
                popover->setSourceRect(s->tabBar_->popoverRectForMenuItem(*s->activityControllerTabBarItem_, *s->view()));
    });
}

// Frees what can be rebuilt. Visible pages hold their own references and keep their pictures, and
// jobs under way become stale through the new generation.
void GalleryViewerViewController::didReceiveMemoryWarning() {
    clearCache();
    recycledPages_.clear();
}

}  // namespace skyvela
