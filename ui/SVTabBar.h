#pragma once
// The bottom action bar of most screens: icon-and-title items (actions and modes of one screen),
// at most one shown as active, the items that do not fit reached through a More item and an
// action sheet. An item tracks its own touches: a touch lifted inside selects it, a touch held
// for a second shows it active, a touch lifted outside cancels. Items can carry a red badge.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace skyvela {

class SVTabBar;
class SVTabBarItem;

// The red count circle at the top right of an item.
class SVBadgeLayer : public platform::View {
public:
    static std::shared_ptr<SVBadgeLayer> create(const platform::Rect& itemBounds, const std::string& count) {
        return platform::makeShared<SVBadgeLayer>(itemBounds, count);
    }
    const std::string& countString() const { return count_; }
    void setCountString(const std::string& text);
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;
    std::optional<platform::Rect> rectForText(const std::string& t) const override {
        return t == count_ ? std::optional<platform::Rect>(bounds()) : std::nullopt;
    }

protected:
    SVBadgeLayer(const platform::Rect& itemBounds, std::string count);

private:
    std::string count_;
};

class KTTabBarDelegate {
public:
    virtual ~KTTabBarDelegate() = default;
    // An item other than the active one was tapped and became active.
    virtual void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) {}
    // The More item was tapped; true when the delegate handled it (usually by showMoreMenu).
    virtual bool tabBarDidTapMoreButton(SVTabBar& bar) { return false; }
};

class SVTabBarItem : public platform::View {
public:
    using Action = std::function<void(SVTabBarItem&)>;
    static constexpr double kHoldDuration = 1.0;

    static std::shared_ptr<SVTabBarItem> create(std::optional<std::string> imageName) {
        return platform::makeShared<SVTabBarItem>(std::move(imageName), 0L, std::optional<std::string>());
    }
    static std::shared_ptr<SVTabBarItem> create(std::optional<std::string> imageName, long tag) {
        return platform::makeShared<SVTabBarItem>(std::move(imageName), tag, std::optional<std::string>());
    }
    static std::shared_ptr<SVTabBarItem> create(std::optional<std::string> imageName, long tag, const std::string& title) {
        return platform::makeShared<SVTabBarItem>(std::move(imageName), tag, std::optional<std::string>(title));
    }

    bool isActive() const { return active_; }
    virtual void setIsActive(bool active);
    int index() const { return index_; }
    void setIndex(int i) { index_ = i; }
    const std::optional<long>& badgeValue() const { return badgeValue_; }
    void setBadgeValue(long value);
    const std::optional<std::string>& imageName() const { return imageName_; }
    void setImageName(std::optional<std::string> name) { imageName_ = std::move(name); }
    std::shared_ptr<SVBadgeLayer> badgeLayer() const { return badgeLayer_; }
    void setBadgeLayer(std::shared_ptr<SVBadgeLayer> b) { badgeLayer_ = std::move(b); }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    platform::Color normalColor() const { return normalColor_; }
    void setNormalColor(const platform::Color& c) { normalColor_ = c; }
    platform::Color activeColor() const { return activeColor_; }
    void setActiveColor(const platform::Color& c) { activeColor_ = c; }

    // Target-action pairs; the target is held weakly and the action runs on the next turn of the
    // run loop while the target lives.
    void setTouchBeganTarget(std::weak_ptr<void> target, Action action);
    void setTouchCancelledTarget(std::weak_ptr<void> target, Action action);
    void setTouchEndTarget(std::weak_ptr<void> target, Action action);
    bool hasPendingTouchTimer() const { return touchTimer_ != nullptr; }

    void layoutSubviews() override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;
    ~SVTabBarItem() override;

protected:
    SVTabBarItem(std::optional<std::string> imageName, long tag, std::optional<std::string> title);
    void setUp() override;

private:
    struct TargetAction {
        std::weak_ptr<void> target;
        Action action;
        bool set = false;
    };
    void perform(const TargetAction& ta);
    void stopTimer();
    void applyColor(const platform::Color& c);
    bool moreIconTransformed() const;

    std::optional<long> badgeValue_;
    bool active_ = false;
    int index_ = 0;
    std::shared_ptr<platform::Timer> touchTimer_;
    TargetAction began_, cancelled_, ended_;
    std::optional<std::string> imageName_;
    std::optional<std::string> initialTitle_;
    std::shared_ptr<SVBadgeLayer> badgeLayer_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::ImageView> imageView_;
    platform::Color normalColor_;
    platform::Color activeColor_;
};

class SVTabBar : public platform::View {
public:
    static constexpr double kItemHeight = 49;
    static constexpr std::size_t kMoreThreshold = 6;
    static constexpr long kMoreTag = -1;

    static std::shared_ptr<SVTabBar> create(platform::Rect frame = {}) { return platform::makeShared<SVTabBar>(frame); }
    // 49 plus the bottom safe-area inset of the key window's root screen.
    static double defaultHeight();
    static double defaultHeightWithoutMargin() { return kItemHeight; }

    std::shared_ptr<KTTabBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KTTabBarDelegate> d) { delegate_ = std::move(d); }
    const std::vector<std::shared_ptr<SVTabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<SVTabBarItem>> items);
    std::shared_ptr<SVTabBarItem> activeItem() const { return activeItem_; }
    void setActiveItem(std::shared_ptr<SVTabBarItem> item);
    const std::shared_ptr<SVTabBarItem>& moreButton() const { return moreButton_; }
    unsigned long maxButtons() const { return maxButtons_; }

    void didSelectTabBarItem(SVTabBarItem& item);
    void unselectTabBarItems();
    void showMoreMenu(platform::ViewController& presenter);
    platform::Rect popoverRectForMenuItem(const SVTabBarItem& item, const platform::View& view) const;
    // Makes `controller` a popover hanging from `item` with its arrow down, placed in `view`.
    void hangPopoverFromItem(platform::ViewController& controller, const SVTabBarItem& item,
                             const std::shared_ptr<platform::View>& view) const;

    static unsigned long maxButtonsForCurrentOrientation();
    void setFrame(const platform::Rect& frame) override;
    // A bar resting on the window's bottom edge first takes the height its items and the home
    // indicator ask for now (see fitToBottomSafeArea), then lays out its items.
    void layoutSubviews() override;

protected:
    explicit SVTabBar(platform::Rect frame);
    void setUp() override;

private:
    void wire(const std::shared_ptr<SVTabBarItem>& item);
    // Sized once for one orientation, a bar at the bottom would keep the home indicator's band of
    // that orientation when turned. Shown, resting on its superview's bottom edge and on the
    // window's, and at least as tall as its items, it keeps its bottom edge and takes the height of
    // its items plus the window's bottom inset; the views resting on its top edge give or take the
    // difference (those that stretch change their height, those that follow it move).
    void fitToBottomSafeArea();
    std::weak_ptr<KTTabBarDelegate> delegate_;
    std::vector<std::shared_ptr<SVTabBarItem>> items_;
    std::shared_ptr<SVTabBarItem> activeItem_;
    unsigned long maxButtons_ = 6;
    std::shared_ptr<SVTabBarItem> moreButton_;
};

}  // namespace skyvela
