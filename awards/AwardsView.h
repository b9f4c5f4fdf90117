#pragma once
// The views of the contest feed: the header panel (cover, title, subtitle, learn-more link) that
// scrolls with the grid of square thumbnails, the thumbnail cell, the bottom bar and its
// highlighted submit item.
#include <memory>
#include <string>

#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshControl.h"
#include "ui/SVTabBar.h"

namespace skyvela {

class AwardsViewDelegate {
public:
    virtual ~AwardsViewDelegate() = default;
    virtual void awardsViewDitTapOnLearnMore() = 0;
};

class AwardsViewTopPanel : public platform::View {
public:
    static std::shared_ptr<AwardsViewTopPanel> create(platform::Rect frame) {
        return platform::makeShared<AwardsViewTopPanel>(frame);
    }
    platform::ImageView* coverImageView() const { return cover_.get(); }
    platform::Label* titleLabel() const { return title_.get(); }
    platform::Label* subtitleLabel() const { return subtitle_.get(); }
    platform::Label* learnMoreLabel() const { return learnMore_.get(); }
    std::shared_ptr<AwardsViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AwardsViewDelegate> d) { delegate_ = std::move(d); }
    // Font size of the texts for a panel width.
    static double fontSizeForWidth(double width);
    // A tap at a point of the panel (the link's frame grown by 10 points answers).
    void handleTapAt(platform::Point p);
    void restoreLearnMoreLinkState();
    // Where the cover shows its moon, in the panel's coordinates (empty without the cover).
    platform::Rect moonFrame() const;
    void layoutSubviews() override;

protected:
    explicit AwardsViewTopPanel(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;

private:
    std::shared_ptr<platform::ImageView> cover_;
    std::shared_ptr<platform::Label> title_, subtitle_, learnMore_;
    std::weak_ptr<AwardsViewDelegate> delegate_;
};

class AwardsThumbnailCollectionViewCell : public platform::CollectionViewCell {
public:
    static std::shared_ptr<AwardsThumbnailCollectionViewCell> create(platform::Rect frame = {}) {
        return platform::makeShared<AwardsThumbnailCollectionViewCell>(frame);
    }
    const std::string& imageId() const { return imageId_; }
    void setImageId(std::string id) { imageId_ = std::move(id); }
    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }

protected:
    explicit AwardsThumbnailCollectionViewCell(platform::Rect frame) : platform::CollectionViewCell(frame) {}
    void setUp() override;

private:
    std::string imageId_;
    std::shared_ptr<platform::ImageView> imageView_;
};

// The submit item: dark title and icon on a rounded blue background, paler while touched.
class SVTabBarSubmitItem : public SVTabBarItem {
public:
    static std::shared_ptr<SVTabBarSubmitItem> create(std::optional<std::string> imageName, long tag, const std::string& title) {
        return platform::makeShared<SVTabBarSubmitItem>(std::move(imageName), tag, std::optional<std::string>(title));
    }
    platform::View* backgroundView() const { return background_.get(); }
    void layoutSubviews() override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;

protected:
    SVTabBarSubmitItem(std::optional<std::string> imageName, long tag, std::optional<std::string> title)
        : SVTabBarItem(std::move(imageName), tag, std::move(title)) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::View> background_;
};

// Pull to refresh placed above the header panel rather than above the first row.
class AwardsRefreshControl : public platform::RefreshControl {
public:
    static std::shared_ptr<AwardsRefreshControl> create(double panelHeight) {
        auto c = platform::makeShared<AwardsRefreshControl>();
        c->panelHeight_ = panelHeight;
        return c;
    }
    void setFrame(const platform::Rect& frame) override;

protected:
    AwardsRefreshControl() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    double panelHeight_ = 0;
};

class AwardsView : public platform::View {
public:
    static constexpr double kPanelHeight = 160;
    static std::shared_ptr<AwardsView> create(platform::Rect frame) { return platform::makeShared<AwardsView>(frame); }

    const std::shared_ptr<SVTabBar>& tabBar() const { return tabBar_; }
    const std::shared_ptr<AwardsViewTopPanel>& topPanel() const { return topPanel_; }
    const std::shared_ptr<platform::CollectionView>& galleryView() const { return galleryView_; }
    const std::shared_ptr<AwardsRefreshControl>& refreshControl() const { return refreshControl_; }
    // The line shown over the grid when no contest service is set up (hidden otherwise).
    const std::shared_ptr<platform::Label>& messageLabel() const { return message_; }
    double panelHeight() const { return panelHeight_; }
    platform::Rect galleryFrame() const;
    // The width the thumbnails share: the view's less the safe area's sides.
    double gridWidth() const;
    void layoutSubviews() override;

protected:
    explicit AwardsView(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;

private:
    double panelHeight_ = kPanelHeight;
    std::shared_ptr<SVTabBar> tabBar_;
    std::shared_ptr<AwardsViewTopPanel> topPanel_;
    std::shared_ptr<platform::CollectionView> galleryView_;
    std::shared_ptr<AwardsRefreshControl> refreshControl_;
    std::shared_ptr<platform::Label> message_;
};

}  // namespace skyvela
