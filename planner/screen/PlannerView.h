#pragma once
// The planner screen's content view: the information panel with its page dots, the container of
// the map and its button bar, the time wheel, the bottom action bar and the active map tool's bar
// and view. Two layouts (portrait: panel on top; landscape: panel at the right), a phone and a
// big-screen wheel height, and an expanded state in which panel and bar leave the screen. It knows
// nothing of the planner's model; the controller builds the map inside `mapContainerView`.
#include <functional>
#include <memory>

#include "planner/calculators/PlannerCalculatorHost.h"
#include "platform/ui/View.h"

namespace skyvela {

class KTPageControl;
class MapButtonsController;
class MapCalculator;
class MapCalculatorBar;
class MapCalculatorView;
class PlannerInfoPanel;
class PlannerTimeWheel;
class SVTabBar;

class PlannerViewDelegate {
public:
    virtual ~PlannerViewDelegate() = default;
    virtual void plannerViewDidLayout() {}
};

class PlannerView : public platform::View, public PlannerCalculatorHost {
public:
    // Tags of the action bar's items.
    enum TabTag : long {
        kTabFind = 0, kTabAR = 1, kTabNightAR = 2, kTabLoad = 3, kTabSave = 4,
        kTabAltitudes = 5, kTabHorizon = 6, kTabDate = 7, kTabShare = 8,
    };
    static constexpr double kPhoneWheelHeight = 99, kBigWheelHeight = 146, kLandscapePanelWidth = 340;

    static std::shared_ptr<PlannerView> create(platform::Rect frame = {});

    // Whether the augmented-reality items are offered: a compass heading and a gyroscope or an
    // accelerometer. Desktops have neither; tests may change the answer.
    static std::function<bool()>& augmentedRealityAvailable();

    std::shared_ptr<SVTabBar> createTabBarWithFrame(platform::Rect frame);
    void layoutSubviews() override;
    void toggleExpandMapState();
    void deselectTabBarItem();

    // Map tool hosting.
    void addCalculatorViews(const std::shared_ptr<MapCalculator>& calculator) override;
    void removeCurrentCalculator() override;
    bool isMapExpanded() const override { return isMapExpanded_; }
    void setIsMapExpanded(bool v) { isMapExpanded_ = v; }
    void repositionCalculatorBar();
    void bringBarToFront();

    const std::shared_ptr<PlannerInfoPanel>& infoPanel() const { return infoPanel_; }
    const std::shared_ptr<MapButtonsController>& mapButtonsController() const { return mapButtonsController_; }
    const std::shared_ptr<KTPageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<PlannerTimeWheel>& timeWheel() const { return timeWheel_; }
    const std::shared_ptr<SVTabBar>& tabBar() const { return tabBar_; }
    const std::shared_ptr<platform::View>& mapAndToolbarContainerView() const { return mapAndToolbarContainerView_; }
    const std::shared_ptr<platform::View>& mapContainerView() const { return mapContainerView_; }
    std::shared_ptr<platform::View> mapOverlayContainer() const { return mapOverlayContainer_.lock(); }
    void setMapOverlayContainer(std::weak_ptr<platform::View> v) { mapOverlayContainer_ = std::move(v); }
    const std::shared_ptr<MapCalculatorBar>& calculatorBar() const { return calculatorBar_; }
    const std::shared_ptr<MapCalculatorView>& calculatorView() const { return calculatorView_; }
    std::shared_ptr<PlannerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PlannerViewDelegate> d) { delegate_ = std::move(d); }
    double timeWheelHeight() const;

protected:
    explicit PlannerView(platform::Rect frame) : View(frame) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    bool isMapExpanded_ = false;
    std::shared_ptr<platform::View> mapAndToolbarContainerView_;
    std::shared_ptr<platform::View> mapContainerView_;
    std::shared_ptr<SVTabBar> tabBar_;
    std::shared_ptr<PlannerInfoPanel> infoPanel_;
    std::shared_ptr<KTPageControl> pageControl_;
    std::shared_ptr<PlannerTimeWheel> timeWheel_;
    std::shared_ptr<MapButtonsController> mapButtonsController_;
    std::shared_ptr<MapCalculatorBar> calculatorBar_;
    std::shared_ptr<MapCalculatorView> calculatorView_;
    std::weak_ptr<platform::View> mapOverlayContainer_;
    std::weak_ptr<PlannerViewDelegate> delegate_;
};

}  // namespace skyvela
