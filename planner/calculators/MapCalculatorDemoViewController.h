#pragma once
// A small host for the map tools outside the planner: a map with the red and black pins, the
// active tool's bar along the top and its view over the map, and a chooser of the tool along the
// bottom. It answers the tools as the planner screen does (popovers, messages, map refreshes)
// and starts with the tool of the planner's settings (the field of view when none is chosen),
// focused on the black pin until a focus is chosen.
// It opens by class name.
#include <memory>

#include "map/MapView.h"
#include "map/MapViewDelegate.h"
#include "planner/calculators/MapCalculatorManagerDelegate.h"
#include "planner/calculators/PlannerCalculatorManager.h"
#include "planner/calculators/PlannerCalculatorHost.h"
#include "map/pins/MapPinView.h"
#include "platform/ui/SegmentedControl.h"
#include "ui/DetailViewController.h"

namespace skyvela {

class PlannerManager;
class PlannerManagerSwiftStub;

class MapCalculatorDemoViewController : public DetailViewController,
                                        public MapViewDelegate,
                                        public MapPinViewListener,
                                        public MapCalculatorManagerDelegate,
                                        public PlannerCalculatorHost {
public:
    static constexpr const char* kClassName = "MapCalculatorDemoViewController";
    static constexpr platform::LocationCoordinate2D kRedPin{46.512, 6.62};
    static constexpr platform::LocationCoordinate2D kBlackPin{46.5, 6.635};
    static constexpr double kBarHeight = 50, kBarMargin = 10;
    static std::shared_ptr<MapCalculatorDemoViewController> create() {
        return platform::makeShared<MapCalculatorDemoViewController>();
    }
    ~MapCalculatorDemoViewController() override;

    MapView* mapView() const { return mapView_.get(); }
    PlannerCalculatorManager* calculatorManager() const { return manager_.get(); }
    platform::SegmentedControl* toolChooser() const { return chooser_.get(); }
    MapPinView* redPin() const { return redPin_.get(); }
    MapPinView* blackPin() const { return blackPin_.get(); }
    // Installs the tool of a raw type (0: none) and remembers it in the planner's settings.
    void chooseTool(long type);

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;

    // MapViewDelegate
    void regionWillChangeAnimated(MapView&, bool) override;
    void regionDidChangeAnimated(MapView&, bool) override;
    void mapViewDidFailLoadingMap(MapView&, const platform::Error&) override {}
    void mapViewDidChangeProvider() override {}
    // MapPinViewListener
    void didStartDraggingPin(MapPinView&) override {}
    void didDropPin(MapPinView& pin, platform::LocationCoordinate2D position) override;
    void didTapOnPin(MapPinView&) override {}
    // MapCalculatorManagerDelegate
    void showCalculatorViewController(const std::shared_ptr<platform::ViewController>& viewController,
                                      const std::shared_ptr<platform::View>& sender) override;
    void dismissCalculatorViewController(const std::shared_ptr<platform::ViewController>& viewController) override;
    void showCalculatorMessageWithTitle(const std::string& title, const std::string& message) override;
    void changePinAndLinesVisibilityWithShowLinesAndPin(bool showLinesAndPin) override;
    void mapCalculatorRefreshMap() override;
    void updateCompassConstraints() override {}
    // PlannerCalculatorHost
    void addCalculatorViews(const std::shared_ptr<MapCalculator>& calculator) override;
    void removeCurrentCalculator() override;
    bool isMapExpanded() const override { return false; }

protected:
    MapCalculatorDemoViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    // Puts the red pin in the middle and zooms out as far as the black pin needs to show whole
    // (with `onlyWhenOut`, only when either pin is out of sight now).
    void showBothPins(bool onlyWhenOut);
    void layoutToolViews();
    void mapMoved();

    std::shared_ptr<MapView> mapView_;
    std::shared_ptr<PlannerManager> planner_;
    std::shared_ptr<PlannerManagerSwiftStub> stub_;
    std::shared_ptr<PlannerCalculatorManager> manager_;
    std::shared_ptr<MapPinView> redPin_, blackPin_;
    std::shared_ptr<platform::SegmentedControl> chooser_;
    std::shared_ptr<MapCalculatorBar> shownBar_;
    std::shared_ptr<MapCalculatorView> shownView_;
    bool placed_ = false;
    platform::Size laidOutSize_;
};

}  // namespace skyvela
