#pragma once
// The tools of a map screen in its bottom right corner: at rest the more button, the layers
// button (planner only) and a floating copy of the tool used last; the more button slides up a
// blurred 64-point bar with every tool in a scrolling strip and a padlock that keeps the bar open.
// Dragging the floating copy onto the more button deletes it. A tool given a back role (it stands
// in for the screen's way back while that is hidden) keeps the copy, and the copy stays out of
// the basket, until the role is taken off. The active tool's tag and the lock are kept in the
// settings store. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "map/buttons/MapButton.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/VisualEffectView.h"

namespace skyvela {

class MapButtonsController;

class MapButtonsControllerDelegate {
public:
    virtual ~MapButtonsControllerDelegate() = default;
    virtual void mapButtonsControllerDidLockedBar(MapButtonsController&, bool /*locked*/) {}
    virtual void mapButtonsControllerDidTapLayersButton(MapButtonsController&, MapLayersButton&) {}
};

// The planner's key of the active tool; the points-of-interest map keeps its own, since the two
// lists give the same tag to different tools.
inline constexpr const char* kPlannerActiveMapButtonKey = "planner_activeMapButton";
inline constexpr const char* kPoisActiveMapButtonKey = "pois_activeMapButton";
inline constexpr const char* kPlannerBarLockedKey = "planner_barLocked";

class MapButtonsController : public MapButtonDelegate, public std::enable_shared_from_this<MapButtonsController> {
public:
    static constexpr double kMargin = 10, kButtonSize = 40, kButtonSpacing = 16, kBarHeight = 64, kDragScale = 1.3;

    static std::shared_ptr<MapButtonsController> initWithView(const std::shared_ptr<platform::View>& parent,
                                                              bool showLayersButton,
                                                              std::string activeButtonKey = kPlannerActiveMapButtonKey);
    ~MapButtonsController() override;

    void setDelegate(std::weak_ptr<MapButtonsControllerDelegate> d) { delegate_ = std::move(d); }
    bool saveActiveButton() const { return saveActiveButton_; }
    void setSaveActiveButton(bool v) { saveActiveButton_ = v; }
    void addButtons(std::vector<std::shared_ptr<MapButton>> buttons);
    void layoutViews();
    bool isActive() const { return isActive_; }
    bool isLocked() const { return isLocked_; }
    void setIsLocked(bool locked, bool animated = true);
    void dismissBar();
    const std::shared_ptr<MapButton>& activeButton() const { return activeButton_; }
    void setActiveButton(const std::shared_ptr<MapButton>& b);
    void updateActiveButtonState(MapButton& b);
    std::shared_ptr<MapButton> buttonWithTag(long tag) const;
    void loadDefaultActiveButton();
    void saveDefaultActiveButton();
    void resetActiveButtonState();
    platform::AffineTransform transformForButton() const;
    // Where the buttons and the bar stand once their animations end, in the parent's coordinates:
    // what the map's licence notice keeps clear of. Told to the handler (with the parent) after
    // every layout and every change of the bar.
    std::vector<platform::Rect> occupiedFrames() const;
    using OccupiedHandler = std::function<void(const std::vector<platform::Rect>&, const platform::View& parent)>;
    void setOccupiedChangeHandler(OccupiedHandler h);

    void buttonTapped(MapButton& b);
    void activeButtonTapped();
    void moreButtonTapped(bool animated = true);
    void layersButtonTapped();
    void padlockButtonTapped(bool animated = true);
    // The drag of the active button: state and touch point in its superview.
    void handleLongPress(platform::GestureState state, platform::Point p);
    void mapButtonDidDeactivate(MapButton& b) override;

    MapMoreButton& moreButton() const { return *moreButton_; }
    MapLayersButton* layersButton() const { return layersButton_.get(); }
    MapButton& padlockButton() const { return *padlockButton_; }
    platform::VisualEffectView& bar() const { return *buttonsContainer_; }
    platform::ScrollView& scrollView() const { return *scrollView_; }
    platform::ImageView* basketBin() const { return basketBin_.get(); }
    const std::vector<std::shared_ptr<MapButton>>& buttons() const { return buttons_; }

private:
    MapButtonsController() = default;
    void applyMoreButtonTransform(const platform::AffineTransform& t);
    void ensurePadlockButtonStateOnMoreButtonTapped();
    void applyPadlockButtonTransform(const platform::AffineTransform& t, double alpha);
    void ensurePadLockButtonState();
    void reportOccupied();
    platform::Rect basketBinStartFrame() const;
    void showBasketBin();
    void hideBasketBin();
    void removeBasketBin();
    std::shared_ptr<MapButton> wayBackTool() const;
    bool copyHoldsWayBack() const;

    std::weak_ptr<MapButtonsControllerDelegate> delegate_;
    OccupiedHandler occupiedHandler_;
    std::string activeButtonKey_;
    bool saveActiveButton_ = true;
    bool isActive_ = false, isLocked_ = false, dontProcessTap_ = false;
    bool isDragging_ = false, isDraggingInsideMoreButton_ = false;
    platform::Point dragOffset_{};
    std::shared_ptr<platform::ImageView> basketBin_;
    std::weak_ptr<platform::View> parentView_;
    std::shared_ptr<platform::VisualEffectView> buttonsContainer_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<MapMoreButton> moreButton_;
    std::shared_ptr<MapLayersButton> layersButton_;
    std::shared_ptr<MapButton> activeButton_;
    std::shared_ptr<MapButton> padlockButton_;
    std::vector<std::shared_ptr<MapButton>> buttons_;
};

}  // namespace skyvela
