/*
 * Declares the three parts of the gallery and the contract between them. The controller keeps the
 * identifiers, the captions cache and the pager, and acts as data source, layout delegate and tap
 * receiver. A card owns its views, including the ring, and knows the controller just as a weak
 * delegate. Objects are made through the static create() functions, since the constructors are
 * protected and the code behind them needs shared ownership to hand out weak pointers.
 */
#pragma once
// The contest gallery: one image a page, swiped sideways. Each card shows the full picture (a
// ring fills while it downloads), a bar with the maker's account, the image's date and a link
// to its post, and the caption, whose @mentions, #hashtags and web addresses can be tapped.
// The neighbours' information and pictures are fetched ahead so a swipe shows a ready card.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "awards/AwardsViewController.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "ui/VorlinkLabel.h"

namespace skyvela {

// The download ring: a grey circle and a blue arc from 12 o'clock, clockwise, for the progress.
class ImageLoaderProgressView : public platform::View {
public:
    static constexpr double kRadius = 40;
    static constexpr double kLineWidth = 10;
    static std::shared_ptr<ImageLoaderProgressView> create(platform::Rect frame = {}) {
        return platform::makeShared<ImageLoaderProgressView>(frame);
    }
    double progress() const { return progress_; }
    void setProgress(double p);
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit ImageLoaderProgressView(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;

private:
    double progress_ = 0;
};

class AwardsCardImageCollectionViewCell;

// Receives the taps of a card. Calls are made while the card is locked by the calling closure, so
// the cell reference is valid during the call but shouldn't be kept.
class AwardsCardImageCollectionViewCellDelegate {
public:
    virtual ~AwardsCardImageCollectionViewCellDelegate() = default;
    virtual void didTapOnHashtag(const std::string& tag) = 0;
    virtual void didTapOnMention(const std::string& name) = 0;
    virtual void didTapOnURL(const std::string& url) = 0;
    // Gets the card as well as the identifier, so the receiver can read the permalink from it.
    virtual void didTapOnOpenOnInstagram(const std::string& imageId, AwardsCardImageCollectionViewCell& cell) = 0;
    virtual void didTapOnSkyvelaInstagramAccount() = 0;
};

// Where a card puts its picture: its width, the content's top and whether the bar and the
// caption show.
struct AwardsCardLayout {
    double imageWidth = 0;
    double top = 0;
    bool showsDetails = true;
};

// One page of the gallery. It loads nothing itself: the controller stamps it with an identifier,
// starts the loads and calls the setters, and the card keeps the state needed to tell whether a
// late answer still belongs to it.
class AwardsCardImageCollectionViewCell : public platform::CollectionViewCell {
public:
    static constexpr double kBarHeight = 60;
    static std::shared_ptr<AwardsCardImageCollectionViewCell> create(platform::Rect frame = {}) {
        return platform::makeShared<AwardsCardImageCollectionViewCell>(frame);
    }

    // The ratio of a size whose sides are both positive and finite, else 3:2.
    static double aspectRatio(double width, double height);
    // The ratio is width over height and must be positive, as aspectRatio() ensures.
    // loadedImageWidth is empty until the picture has arrived, and matters just on big screens.
    static AwardsCardLayout layoutFor(double cardWidth, double cardHeight, double ratio, bool bigScreen, bool portrait,
                                      std::optional<double> loadedImageWidth);

    const std::string& imageId() const { return imageId_; }
    // Changes the identifier alone; the old content stays until reset() is called, which the
    // controller does first.
    void setImageId(std::string id) { imageId_ = std::move(id); }
    const std::string& permalink() const { return permalink_; }
    void setPermalink(std::string p) { permalink_ = std::move(p); }
    platform::Size imageSize() const { return imageSize_; }
    void setImageSize(platform::Size s);
    // Tells whether a record has been applied since the last reset(), not whether there is caption
    // text.
    bool hasCaption() const { return captionSet_; }
    void setDate(const std::string& text);
    void setCaption(const std::optional<std::string>& text);
    void setProgress(double p);
    void reset();
    // Null once the delegate is gone, so callers test it before use.
    std::shared_ptr<AwardsCardImageCollectionViewCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AwardsCardImageCollectionViewCellDelegate> d) { delegate_ = std::move(d); }

    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ImageLoaderProgressView>& progressView() const { return progress_; }
    const std::shared_ptr<VorlinkLabel>& captionLabel() const { return caption_; }
    // The plain pointers from here on don't own their views and are valid no longer than the card.
    platform::Label* dateLabel() const { return date_.get(); }
    platform::Button* accountButton() const { return account_.get(); }
    platform::Button* openButton() const { return open_.get(); }
    platform::View* barView() const { return bar_.get(); }
    platform::View* containerView() const { return container_.get(); }

    void layoutSubviews() override;
    // Deliberately empty, so the card keeps its identifier and content when it is reused. The
    // controller compares these with the image it needs and calls reset() itself if they differ;
    // clearing here would defeat that comparison.
    void prepareForReuse() override {}

protected:
    explicit AwardsCardImageCollectionViewCell(platform::Rect frame) : platform::CollectionViewCell(frame) {}
    void setUp() override;

private:
    std::string imageId_, permalink_;
    // The size from the record, which shapes the card until the picture's own size is known.
    platform::Size imageSize_;
    bool captionSet_ = false;
    // Weak because the controller holds the pager, which holds the cards; a strong pointer back
    // would close a cycle.
    std::weak_ptr<AwardsCardImageCollectionViewCellDelegate> delegate_;
    // The scroll view holds the container, which holds the picture, the ring, the bar and the
    // caption. The logo, the account button, the date and the link sit in the bar, so their frames
    // are relative to it.
    std::shared_ptr<platform::ScrollView> scroll_;
    std::shared_ptr<platform::View> container_, bar_;
    std::shared_ptr<platform::ImageView> imageView_, logo_;
    std::shared_ptr<ImageLoaderProgressView> progress_;
    std::shared_ptr<platform::Button> account_, open_;
    std::shared_ptr<platform::Label> date_;
    std::shared_ptr<VorlinkLabel> caption_;
};

class AwardsImageViewController : public platform::ViewController,
                                  public platform::CollectionViewDataSource,
                                  public platform::CollectionViewDelegate,
                                  public AwardsCardImageCollectionViewCellDelegate {
public:
    // The index is stored unchecked; loadView ignores one outside the list and opens the first
    // page. A null cache is replaced by a new one, so the other methods can use it without a test.
    // A cache passed in is shared: records added or erased here are seen by its other holders.
    static std::shared_ptr<AwardsImageViewController> create(std::vector<std::string> images, std::string bucketUrl,
                                                             std::shared_ptr<AwardsCaptionsCache> captions, int currentIndex) {
        auto g = platform::makeShared<AwardsImageViewController>();
        g->imageArray_ = std::move(images);
        g->bucketUrl_ = std::move(bucketUrl);
        g->captionsCache_ = captions ? std::move(captions) : std::make_shared<AwardsCaptionsCache>();
        g->startIndex_ = currentIndex;
        return g;
    }

    const std::vector<std::string>& imageArray() const { return imageArray_; }
    int startIndex() const { return startIndex_; }
    const std::shared_ptr<platform::CollectionView>& galleryView() const { return galleryView_; }
    const std::shared_ptr<AwardsCaptionsCache>& captionsCache() const { return captionsCache_; }
    // The identifiers whose information and picture were fetched ahead, in order.
    const std::vector<std::string>& preloaded() const { return preloaded_; }
    int currentPage() const;

    void preloadImageWithImageId(const std::string& imageId);
    void preloadImageData(const std::string& imageId);

    void loadView() override;
    void viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) override;
    void didReceiveMemoryWarning() override;

    int collectionViewNumberOfItemsInSection(platform::CollectionView& cv, int section) override;
    std::shared_ptr<platform::CollectionViewCell> collectionViewCellForItemAtIndexPath(platform::CollectionView& cv,
                                                                                       const platform::IndexPath& p) override;
    // Gives the pager's current size, so pages follow a rotation as soon as the layout is
    // invalidated.
    std::optional<platform::Size> collectionViewLayoutSizeForItemAtIndexPath(platform::CollectionView& cv,
                                                                            const platform::IndexPath& p) override;
    // No insets, since any margin would break the rule that page n starts at n times the width.
    std::optional<platform::EdgeInsets> collectionViewLayoutInsetForSectionAtIndex(platform::CollectionView& cv, int) override {
        return platform::EdgeInsets{};
    }

    void didTapOnHashtag(const std::string& tag) override;
    void didTapOnMention(const std::string& name) override;
    void didTapOnURL(const std::string& url) override;
    void didTapOnOpenOnInstagram(const std::string& imageId, AwardsCardImageCollectionViewCell& cell) override;
    void didTapOnSkyvelaInstagramAccount() override;

protected:
    AwardsImageViewController();
    // create() goes through makeShared, which needs this friendship to reach the protected
    // constructor.
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::vector<std::string> imageArray_;
    std::string bucketUrl_;
    // Holds records fetched ahead, by image identifier; a record loaded directly for a card isn't
    // stored. Not null after create().
    std::shared_ptr<AwardsCaptionsCache> captionsCache_;
    int startIndex_ = 0;
    platform::DateFormatter dateFormatter_;
    // Null before loadView and again after a memory warning has dropped the view, so methods that
    // may run then test it first.
    std::shared_ptr<platform::CollectionView> galleryView_;
    std::vector<std::string> preloaded_;
};

}  // namespace skyvela
