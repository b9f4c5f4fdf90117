/*
 * Shows a list of images as full-size pages, with a reusable card for each page, and fills a card
 * from two separate loads. When the pager asks for a cell, the controller clears the card unless
 * it already shows that image with its details, stamps it with the identifier, then takes the
 * record from the captions cache or requests it, and starts the picture download. The answers go
 * through setters that ask for a new layout, and layoutSubviews places the views from the numbers
 * layoutFor returns. Taps go the other way, from the card through its weak delegate to the
 * controller, which passes them to AwardsLinks.
 */
#include "awards/AwardsImageViewController.h"

#include <algorithm>
#include <cmath>

#include "awards/AwardsImageAPI.h"
#include "awards/AwardsLinks.h"
#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/NavigationController.h"
#include "ui/DevicePlatform.h"
#include "ui/ScreenSkyvela.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::AutoresizingMask;
using platform::Rect;

// ---- Progress ring -----------------------------------------------------------------------------

void ImageLoaderProgressView::setUp() {
    platform::View::setUp();
    setOpaque(false);
    setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    // The ring is given the same frame as the picture and sits above it, so it must let touches
    // through to the views behind.
    setUserInteractionEnabled(false);
}

void ImageLoaderProgressView::setProgress(double p) {
    // The finite test comes first because std::clamp would let a NaN through, and it would then
    // reach the arc's angles. NaN and both infinities become 0.
    progress_ = std::clamp(std::isfinite(p) ? p : 0.0, 0.0, 1.0);
    setNeedsDisplay();
}

// Strokes the whole grey circle first and then the blue arc over the same path, so the grey stays
// visible just where progress is still to come. With a radius of 40 and a line of 10, the band
// runs from 35 to 45 around the centre.
void ImageLoaderProgressView::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    platform::View::draw(ctx, rect);
    const platform::Point c{bounds().midX(), bounds().midY()};
    ctx.saveGState();
    ctx.setLineWidth(kLineWidth);
    ctx.setStrokeColor(platform::Color(0.33, 0.33, 0.33, 0.5));
    ctx.beginPath();
    ctx.addArc(c, kRadius, 0, 2 * M_PI, false);
    ctx.strokePath();
    if (progress_ > 0) {
        const double toRadians = 3.14159 / 180;
        // The arc starts at -90 degrees, the top of the circle. A progress of 0.25 gives a sweep
        // of 90, so the arc ends at 0 degrees, at 3 o'clock.
        const double sweep = progress_ >= 1 ? 360 : progress_ * 360;
        ctx.setStrokeColor(uiColor(ColorConstants::skyvelaBlue()));
        ctx.beginPath();
        // y grows downwards: increasing angles run clockwise on screen.
        ctx.addArc(c, kRadius, -90 * toRadians, (-90 + sweep) * toRadians, true);
        ctx.strokePath();
    }
    ctx.restoreGState();
}

// ---- Card --------------------------------------------------------------------------------------

double AwardsCardImageCollectionViewCell::aspectRatio(double width, double height) {
    // Callers divide by this ratio, so a size that isn't known yet must not produce zero or NaN. A
    // size of 0 by 0 yields 1.5.
    if (std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0) return width / height;
    return 3.0 / 2.0;
}

// Works from its arguments alone, so the sizing rules can be checked without a view. On a big
// screen the picture takes a share of the card's width and the details show in both orientations.
// On a small one it takes the full width, and landscape drops the details and fits the whole
// picture into the height.
AwardsCardLayout AwardsCardImageCollectionViewCell::layoutFor(double Wc, double Hc, double r, bool bigScreen, bool portrait,
                                                              std::optional<double> loadedImageWidth) {
    AwardsCardLayout l;
    if (bigScreen) {
        double w = (portrait ? 0.8 : 0.5) * Wc;
        // 40 and 60 have the same values as l.top and kBarHeight, so a change to those has to be
        // repeated here. The picture shrinks until it and the bar fit with 10 to spare: for a
        // landscape card of 1024 by 768 and a ratio of 0.5, w starts at 512, needs 1024 + 100, and
        // becomes 0.5 * 658 = 329.
        if (Hc < w / r + 40 + 60) w = r * (Hc - 40 - 60 - 10);
        // A loaded picture is not stretched far past its own width: one 400 wide may grow to 600,
        // one 900 wide stops at 900. Before loading there is no such limit, so the card can change
        // size when the picture arrives.
        if (loadedImageWidth) w = std::min(w, std::max(*loadedImageWidth, 600.0));
        l.imageWidth = std::max(0.0, w);
        l.top = 40;
        l.showsDetails = true;
        return l;
    }
    double w = Wc;
    l.showsDetails = portrait;
    // For a card of 800 by 400 and a ratio of 1.5, full width would need a height of 533, so the
    // width becomes 600 and the height exactly 400.
    if (!portrait && Hc < w / r) w = r * Hc;
    // A card without height gives zero here. In the big-screen branch the same guard matters more,
    // since a height under 110 makes w negative.
    l.imageWidth = std::max(0.0, w);
    return l;
}

// Builds the view tree once; frames are left to layoutSubviews. The container holds the picture,
// ring, bar and caption so that they can be centred and shifted down together. The order of adding
// matters for the ring, which has to come after the picture to be drawn over it.
void AwardsCardImageCollectionViewCell::setUp() {
    platform::CollectionViewCell::setUp();
    const platform::Color panel = uiColor(ColorConstants::panelColor());
    setBackgroundColor(panel);
    scroll_ = platform::ScrollView::create(contentView()->bounds());
    scroll_->setBounces(true);
    // Lets the card bounce even when its content is shorter than the page.
    scroll_->setAlwaysBounceVertical(true);
    // The card only scrolls up and down: a sideways drag is left to the pager and turns the page.
    scroll_->panGestureRecognizer()->setAxis(platform::PanGestureRecognizer::Axis::Vertical);
    scroll_->setBackgroundColor(panel);
    contentView()->addSubview(scroll_);
    container_ = platform::View::create();
    container_->setBackgroundColor(platform::Color::clearColor());
    scroll_->addSubview(container_);

    imageView_ = platform::ImageView::create();
    imageView_->setClipsToBounds(true);
    imageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
    container_->addSubview(imageView_);
    progress_ = ImageLoaderProgressView::create();
    container_->addSubview(progress_);
    bar_ = platform::View::create();
    bar_->setBackgroundColor(uiColor(ColorConstants::menuBackgroundColor()));
    container_->addSubview(bar_);

    logo_ = platform::ImageView::create(platform::Image::named("skyvelaIgLogo"));
    logo_->setContentMode(platform::ContentMode::ScaleAspectFit);
    bar_->addSubview(logo_);

    // The card owns the buttons and the caption, and these own the closures. Capturing the card
    // strongly would make a cycle that keeps it alive, so each closure locks a weak pointer and
    // does nothing once the card or its delegate is gone.
    std::weak_ptr<AwardsCardImageCollectionViewCell> weak = sharedAs<AwardsCardImageCollectionViewCell>();
    account_ = platform::Button::create();
    account_->setTitle("@Skyvela");
    account_->titleLabel()->setFont(platform::Font::systemFont(16));
    account_->setTitleColor(platform::Color::whiteColor());
    account_->setTitleColor(uiColor(ColorConstants::skyvelaYellow()), platform::ControlState::Highlighted);
    account_->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
        if (auto self = weak.lock())
            if (auto d = self->delegate()) d->didTapOnSkyvelaInstagramAccount();
    });
    bar_->addSubview(account_);

    date_ = platform::Label::create();
    date_->setFont(platform::Font::systemFont(13));
    date_->setTextColor(uiColor(ColorConstants::menuTextButtonColor()));
    bar_->addSubview(date_);

    open_ = platform::Button::create();
    open_->setTitle(platform::localizedString("awards_open_in_instagram", "Common"));
    open_->titleLabel()->setFont(platform::Font::systemFont(16));
    open_->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    // The title may shrink from 16 to 10 points, because layoutSubviews can give this button less
    // width than it asks for.
    open_->titleLabel()->setMinimumScaleFactor(0.625);
    open_->setContentHorizontalAlignment(platform::ContentHorizontalAlignment::Right);
    open_->setTitleColor(uiColor(ColorConstants::skyvelaBlue()));
    open_->setTitleColor(uiColor(ColorConstants::skyvelaYellow()), platform::ControlState::Highlighted);
    // The identifier is read at the time of the tap, so a reused card reports the image it shows
    // now.
    open_->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
        if (auto self = weak.lock())
            if (auto d = self->delegate()) d->didTapOnOpenOnInstagram(self->imageId_, *self);
    });
    bar_->addSubview(open_);

    caption_ = VorlinkLabel::create();
    caption_->setTextColor(platform::Color::whiteColor());
    caption_->setFont(platform::Font::systemFont(16));
    // Zero means no limit on lines; layoutSubviews measures the full height and the card scrolls
    // to show it.
    caption_->setNumberOfLines(0);
    const platform::Color blue = uiColor(ColorConstants::skyvelaBlue());
    caption_->setMentionColor(blue);
    caption_->setHashtagColor(blue);
    caption_->setURLColor(blue);
    caption_->handleMentionTap([weak](const std::string& name) {
        if (auto self = weak.lock())
            if (auto d = self->delegate()) d->didTapOnMention(name);
    });
    caption_->handleHashtagTap([weak](const std::string& tag) {
        if (auto self = weak.lock())
            if (auto d = self->delegate()) d->didTapOnHashtag(tag);
    });
    caption_->handleURLTap([weak](const std::string& url) {
        if (auto self = weak.lock())
            if (auto d = self->delegate()) d->didTapOnURL(url);
    });
    container_->addSubview(caption_);
}

void AwardsCardImageCollectionViewCell::setImageSize(platform::Size s) {
    imageSize_ = s;
    setNeedsLayout();
}

void AwardsCardImageCollectionViewCell::setDate(const std::string& text) { date_->setText(text); setNeedsLayout(); }

// Marks the card as filled even when the image has no caption, so a record without text doesn't
// cause another load the next time this card is asked for. The extra line spacing is set just for
// text that isn't empty.
void AwardsCardImageCollectionViewCell::setCaption(const std::optional<std::string>& text) {
    captionSet_ = true;
    caption_->setText(text.value_or(""));
    caption_->setLineSpacing(text && !text->empty() ? std::optional<float>(2.0f) : std::nullopt);
    setNeedsLayout();
}

// Any value below 1 brings the ring back, which is how a reused card gets it again after an
// earlier download hid it.
void AwardsCardImageCollectionViewCell::setProgress(double p) {
    progress_->setProgress(p);
    progress_->setHidden(p >= 1);
}

// Prepares the card for another image. The old download is cancelled before the picture is
// cleared, so that it can't fill the view again. The identifier, the delegate and the ring are
// left alone: the caller sets a new identifier and a progress of 0 afterwards.
void AwardsCardImageCollectionViewCell::reset() {
    platform::ImageDownloader::sharedInstance().cancelImageLoad(*imageView_);
    imageView_->setImage(nullptr);
    caption_->setText("");
    captionSet_ = false;
    date_->setText("");
    permalink_.clear();
    imageSize_ = {};
    // A card left scrolled down in a long caption would otherwise open the next image partway
    // down.
    scroll_->setContentOffset({0, 0});
    setNeedsLayout();
}

// Places everything from the current state, so it can run at any stage of loading. The shape comes
// from the picture once it is there, before that from the size in the record, and failing both
// from the 3:2 default; the space is thus usually right before the picture appears.
void AwardsCardImageCollectionViewCell::layoutSubviews() {
    platform::CollectionViewCell::layoutSubviews();
    const Rect b = contentView()->bounds();
    const double Wc = b.width(), Hc = b.height();
    scroll_->setFrame(b);
    const auto image = imageView_->image();
    const bool loaded = image && image->size().width > 0;
    const double r = loaded ? aspectRatio(image->size().width, image->size().height)
                            : aspectRatio(imageSize_.width, imageSize_.height);
    const Rect app = ScreenSkyvela::appFrame();
    // Orientation is taken from the app's frame rather than the card's, and a square frame counts
    // as portrait.
    const bool portrait = app.width() <= app.height();
    const AwardsCardLayout l = layoutFor(Wc, Hc, r, DevicePlatform::hasBigScreen(), portrait,
                                         loaded ? std::optional<double>(image->size().width) : std::nullopt);
    const double w = l.imageWidth, h = w / r;
    imageView_->setFrame({0, 0, w, h});
    progress_->setFrame({0, 0, w, h});
    bar_->setHidden(!l.showsDetails);
    caption_->setHidden(!l.showsDetails);
    double contentHeight = h;
    if (l.showsDetails) {
        bar_->setFrame({0, h, w, kBarHeight});
        logo_->setFrame({14, 13, 34, 34});
        const platform::Size button = account_->sizeThatFits({w, kBarHeight});
        const platform::Size date = date_->sizeThatFits({w, kBarHeight});
        // Centres the account name and the date, stacked, in the bar: heights of 24 and 16 leave
        // 20, so the pair starts at 10.
        const double top = (kBarHeight - button.height - date.height) / 2;
        account_->setFrame({64, top, button.width, button.height});
        date_->setFrame({64, top + button.height, date.width, date.height});
        const double rightEdge = std::max(account_->frame().maxX(), date_->frame().maxX());
        const platform::Size openFit = open_->sizeThatFits({w, kBarHeight});
        // The link gets what is left after a gap of 10 and a right margin of 14. With w = 320 and
        // the left texts ending at 180 that is at most 116, starting at 190. Without room it
        // becomes 0 rather than negative.
        const double openWidth = std::max(0.0, std::min(openFit.width, w - rightEdge - 10 - 14));
        open_->setFrame({w - 14 - openWidth, (kBarHeight - openFit.height) / 2, openWidth, openFit.height});
        const platform::Size captionFit = caption_->sizeThatFits({w - 40, 1e6});
        caption_->setFrame({20, h + kBarHeight + 20, w - 40, captionFit.height});
        // The caption's frame is relative to the container, while the scroll view also has to
        // cover the container's offset, hence the added l.top.
        contentHeight = l.top + caption_->frame().maxY() + 20;
    }
    scroll_->setContentSize({w, contentHeight});
    container_->setFrame({(Wc - w) / 2, l.top, w, contentHeight});
}

// ---- Gallery -----------------------------------------------------------------------------------

AwardsImageViewController::AwardsImageViewController() {
    dateFormatter_.setDateStyle(platform::DateFormatter::Style::Long);
    dateFormatter_.setTimeStyle(platform::DateFormatter::Style::None);
}

void AwardsImageViewController::loadView() {
    Rect frame = ScreenSkyvela::appFrame();
    // Leaves out the navigation bar's height, so that a page isn't taller than the area below the
    // bar.
    if (auto* nav = navigationController()) frame.size.height -= nav->navigationBar()->frame().height();
    auto root = platform::View::create({0, 0, frame.width(), frame.height()});
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    auto layout = std::make_shared<platform::CollectionViewFlowLayout>();
    layout->scrollDirection = platform::CollectionViewScrollDirection::Horizontal;
    layout->minimumInteritemSpacing = 0;
    layout->minimumLineSpacing = 0;
    layout->itemSize = root->bounds().size;
    galleryView_ = platform::CollectionView::create(root->bounds(), layout);
    galleryView_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    galleryView_->setPagingEnabled(true);
    // Automatic insets would shift the content, while the page arithmetic here takes page n to
    // start at exactly n times the width.
    galleryView_->setContentInsetAdjustmentBehavior(platform::ContentInsetAdjustmentBehavior::Never);
    galleryView_->setAllowsSelection(false);
    galleryView_->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    auto self = std::static_pointer_cast<AwardsImageViewController>(shared_from_this());
    galleryView_->setDataSource(std::static_pointer_cast<platform::CollectionViewDataSource>(self));
    galleryView_->setCollectionDelegate(std::static_pointer_cast<platform::CollectionViewDelegate>(self));
    galleryView_->registerCell("cell", [] { return AwardsCardImageCollectionViewCell::create(); });
    // The pages are as wide as the pager: the start page is placed before any card is made, so
    // that only it and its neighbours are fetched.
    if (startIndex_ > 0 && startIndex_ < static_cast<int>(imageArray_.size()))
        galleryView_->setContentOffset({startIndex_ * root->bounds().width(), 0});
    root->addSubview(galleryView_);
    setView(root);
    galleryView_->layoutIfNeeded();
}

// Rounds down to the page at the left edge: with a width of 320, an offset of 640 gives 2, and so
// does 800 in the middle of a swipe. Gives 0 while there is no gallery or it has no width.
int AwardsImageViewController::currentPage() const {
    if (!galleryView_ || galleryView_->bounds().width() <= 0) return 0;
    return static_cast<int>(galleryView_->contentOffset().x / galleryView_->bounds().width());
}

void AwardsImageViewController::viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) {
    platform::ViewController::viewWillTransitionToSize(size, coordinator);
    // Read before the bounds change, because the same offset means another page at another width:
    // 640 is page 2 at a width of 320 but page 1 at 568.
    const int page = currentPage();
    std::weak_ptr<AwardsImageViewController> weak = std::static_pointer_cast<AwardsImageViewController>(shared_from_this());
    coordinator.animateAlongsideTransition([weak, page] {
        auto self = weak.lock();
        if (!self || !self->galleryView_) return;
        // The new page sizes have to be laid out before scrolling, or the target position would be
        // worked out from the old ones.
        self->galleryView_->collectionViewLayout().invalidateLayout();
        self->galleryView_->layoutIfNeeded();
        self->galleryView_->scrollToItemAtIndexPath({0, page}, platform::CollectionViewScrollPosition::CenteredHorizontally, false);
    });
}

// Drops the view tree when it isn't in a window. The gallery is detached from this controller
// before it is released; the image list and the captions cache stay, so loadView can build the
// pages again.
void AwardsImageViewController::didReceiveMemoryWarning() {
    platform::ViewController::didReceiveMemoryWarning();
    if (isViewLoaded() && view()->window()) return;
    if (galleryView_) {
        galleryView_->setDataSource({});
        galleryView_->setCollectionDelegate({});
        galleryView_->removeFromSuperview();
        galleryView_.reset();
    }
    unloadView();
}

int AwardsImageViewController::collectionViewNumberOfItemsInSection(platform::CollectionView&, int) {
    return static_cast<int>(imageArray_.size());
}

std::optional<platform::Size> AwardsImageViewController::collectionViewLayoutSizeForItemAtIndexPath(platform::CollectionView& cv,
                                                                                                   const platform::IndexPath&) {
    return cv.bounds().size;
}

std::shared_ptr<platform::CollectionViewCell> AwardsImageViewController::collectionViewCellForItemAtIndexPath(
    platform::CollectionView& cv, const platform::IndexPath& p) {
    auto card = std::static_pointer_cast<AwardsCardImageCollectionViewCell>(cv.dequeueReusableCell("cell", p));
    auto self = std::static_pointer_cast<AwardsImageViewController>(shared_from_this());
    card->setDelegate(std::static_pointer_cast<AwardsCardImageCollectionViewCellDelegate>(self));
    if (p.row < 0 || p.row >= static_cast<int>(imageArray_.size())) return card;
    const std::string imageId = imageArray_[static_cast<std::size_t>(p.row)];
    // A card that already shows this image with its details is kept as it is, which saves a
    // reload. If the record hasn't arrived, the card is cleared and both loads start again.
    if (!(card->imageId() == imageId && card->hasCaption())) {
        // Drops the record of the image that leaves the card, so the cache doesn't grow with each
        // page visited. The neighbours are requested further down, so one erased here is fetched
        // again.
        if (!card->imageId().empty() && card->imageId() != imageId) captionsCache_->erase(card->imageId());
        card->reset();
        card->setImageId(imageId);
        std::weak_ptr<AwardsCardImageCollectionViewCell> weakCard = card;
        std::weak_ptr<AwardsImageViewController> weak = self;
        // Runs at once for a cached record, or later from the load. By then the card may show
        // another image, hence the comparison of identifiers. A null record leaves the card
        // unfilled, so asking for it again retries.
        auto fill = [weakCard, weak, imageId](std::shared_ptr<AwardsImageData> record) {
            auto card = weakCard.lock();
            auto self = weak.lock();
            if (!card || !self || !record || card->imageId() != imageId) return;
            card->setDate(record->date ? self->dateFormatter_.stringFromDate(*record->date) : std::string());
            card->setCaption(record->caption);
            card->setPermalink(record->permalink);
            card->setImageSize({record->imageWidth, record->imageHeight});
        };
        if (auto it = captionsCache_->find(imageId); it != captionsCache_->end())
            fill(it->second);
        else
            AwardsImageAPI::loadImageInfo(imageId, bucketUrl_, fill);
        platform::URLRequest request(AwardsImageAPI::urlForImageId(imageId, bucketUrl_));
        request.headers["Accept"] = "image/*";
        // Comes before the load starts: a picture delivered at once sets the progress to 1, and a
        // 0 set after that would bring the ring back over it.
        card->setProgress(0);
        platform::ImageDownloader::sharedInstance().loadImage(
            card->imageView(), request, nullptr,
            [weakCard](std::int64_t received, std::int64_t expected) {
                // A total that isn't positive can't give a fraction, so the ring then stays where
                // it is until the picture arrives.
                if (auto card = weakCard.lock(); card && expected > 0)
                    card->setProgress(static_cast<double>(received) / static_cast<double>(expected));
            },
            [weakCard](std::shared_ptr<platform::Image> image, const std::optional<platform::Error>&) {
                // These blocks don't compare identifiers as fill does; they rely on reset() having
                // cancelled the earlier download.
                auto card = weakCard.lock();
                if (!card || !image) return;
                card->setProgress(1);
                card->setNeedsLayout();
            });
    }
    // Runs for kept cards too. The first and last pages have a neighbour on one side, and a single
    // image has none.
    if (p.row > 0) {
        preloadImageData(imageArray_[static_cast<std::size_t>(p.row - 1)]);
        preloadImageWithImageId(imageArray_[static_cast<std::size_t>(p.row - 1)]);
    }
    if (p.row + 1 < static_cast<int>(imageArray_.size())) {
        preloadImageData(imageArray_[static_cast<std::size_t>(p.row + 1)]);
        preloadImageWithImageId(imageArray_[static_cast<std::size_t>(p.row + 1)]);
    }
    return card;
}

void AwardsImageViewController::preloadImageData(const std::string& imageId) {
    if (captionsCache_->count(imageId)) return;
    // The closure holds the cache weakly, so a slow answer neither keeps it alive nor writes to it
    // after it is gone. It doesn't need the controller.
    std::weak_ptr<AwardsCaptionsCache> cache = captionsCache_;
    AwardsImageAPI::loadImageInfo(imageId, bucketUrl_, [cache, imageId](std::shared_ptr<AwardsImageData> record) {
        if (auto c = cache.lock(); c && record) (*c)[imageId] = record;
    });
}

void AwardsImageViewController::preloadImageWithImageId(const std::string& imageId) {
    // Recorded on each call, so an identifier appears again whenever its page is a neighbour
    // again.
    preloaded_.push_back(imageId);
    platform::URLRequest request(AwardsImageAPI::urlForImageId(imageId, bucketUrl_), 60,
                                 platform::URLRequestCachePolicy::ReturnCacheDataElseLoad);
    platform::ImageDownloader::sharedInstance().prefetch(request);
}

void AwardsImageViewController::didTapOnHashtag(const std::string& tag) { AwardsLinks::openHashtag(tag); }
void AwardsImageViewController::didTapOnMention(const std::string& name) { AwardsLinks::openAccount(name); }
void AwardsImageViewController::didTapOnURL(const std::string& url) { AwardsLinks::openWebAddress(url); }
// The permalink is empty until the card's record has arrived, since reset() clears it.
void AwardsImageViewController::didTapOnOpenOnInstagram(const std::string& imageId, AwardsCardImageCollectionViewCell& cell) {
    AwardsLinks::openPost(imageId, cell.permalink());
}
void AwardsImageViewController::didTapOnSkyvelaInstagramAccount() { AwardsLinks::openMakerAccount(this); }

}  // namespace skyvela
