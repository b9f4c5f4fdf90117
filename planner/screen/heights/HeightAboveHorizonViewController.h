#pragma once
// How much higher the observer stands than the terrain at a point towards the horizon: a small
// map with the red pin and a blue horizon pin, a sketch with both ground altitudes (looked up
// when a pin moves, or typed), and the switch of the adjustment. It edits its own copy of the
// planner's observer; the planner takes it over when the screen closes with Done.
#include <memory>
#include <string>

#include "core/geo/WebServiceRequestOperationDelegate.h"
#include "map/screens/MapDetailViewController.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/ui/TableView.h"
#include "ui/SVTableView.h"
#include "ui/SVViewControllerDelegate.h"

namespace skyvela {

class HeightAboveHorizonPanelView;
class KTSwitch;
class KTTextFieldWithUnits;
class MapWithSecondaryPinManager;

class HeightAboveHorizonViewController : public MapDetailViewController,
                                         public platform::TableViewDataSource,
                                         public platform::TableViewDelegate,
                                         public WebServiceRequestOperationDelegate {
public:
    static constexpr const char* kClassName = "HeightAboveHorizonViewController";
    static constexpr double kTableHeight = 64;
    static constexpr double kPanelBand = 198;
    // Bounds shorter than this and wide enough put the drawing and the map side by side; the
    // column of the drawing and the switch row is at most this wide there.
    static constexpr double kSideBySideMaxHeight = 500;
    static constexpr double kSideBySideColumn = 360;
    // Eye height over the ground counted in the distance to the apparent horizon, metres.
    static constexpr float kEyeHeight = 1.6f;

    static std::shared_ptr<HeightAboveHorizonViewController> create();
    ~HeightAboveHorizonViewController() override;

    std::shared_ptr<SVViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SVViewControllerDelegate> d) { delegate_ = std::move(d); }
    // The edited observer.
    std::shared_ptr<SVObserver> observer() const;
    bool metricUnits() const { return metricUnits_; }
    HeightAboveHorizonPanelView* panelView() const { return panelView_.get(); }
    platform::View* disableView() const { return disableView_.get(); }
    SVTableView* tableView() const { return tableView_.get(); }
    KTSwitch* adjustSwitch() const { return switch_.get(); }
    const std::shared_ptr<MapPinView>& horizonPinView() const { return obstaclePinView_; }
    const std::shared_ptr<platform::OperationQueue>& geoNameOperationsQueue() const { return queue_; }

    platform::LocationCoordinate2D calculateApparentHorizonCoordinateWithBearing(float bearing) const;
    void setObstacleLocation(platform::LocationCoordinate2D c);
    // Done (YES) or Cancel (NO): tells the delegate, then closes.
    void doButtonAction(bool done);
    void updateAltitudes(const KTTextFieldWithUnits* sender);
    void updatePinToPinDistance();
    void updateDistanceToApparentHorizon();
    void altitudeDidChange();
    void altitudeAtHorizonDidChange();
    // 0 the observer's altitude, 1 the horizon point's.
    void updateAltitude(int kind);
    void switchChanged(KTSwitch& sender);

    // The map screen base.
    std::shared_ptr<platform::View> mapContainerView() override { return mapContainerView_; }
    bool arePinsDraggable() override { return true; }
    platform::CoordinateRegion getMapBounds() override;
    void updateLatLonAltLabel() override;
    void didDropPin(MapPinView& pin, platform::LocationCoordinate2D position) override;

    // Look-ups (main thread).
    void webServiceRequestOperationNetworkIsActive(WebServiceRequestOperation& operation, bool active) override;
    void webServiceRequestOperationDidFailWithError(WebServiceRequestOperation& operation,
                                                    const std::optional<platform::Error>& error) override;
    void webServiceRequestOperationDidLookUpAltitudeWithAccuracy(WebServiceRequestOperation& operation, float altitude,
                                                                 int accuracy) override;

    // The switch row.
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override { return 1; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return kTableHeight;
    }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) override;
    void didReceiveMemoryWarning() override;
    void heightAboveHorizonUnloadView();

protected:
    HeightAboveHorizonViewController();
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    static bool isSideBySide(platform::Size size);
    void layoutHeightAboveHorizon();
    std::string unitText() const;
    std::string formatted(float value) const;
    std::string distanceText(float metres) const;
    void cutOffOperations();

    std::weak_ptr<SVViewControllerDelegate> delegate_;
    std::shared_ptr<MapWithSecondaryPinManager> manager_;
    bool metricUnits_ = true;
    bool updatingTextFields_ = false;
    platform::NumberFormatter formatter_;
    std::shared_ptr<SVTableView> tableView_;
    std::shared_ptr<KTSwitch> switch_;
    std::shared_ptr<HeightAboveHorizonPanelView> panelView_;
    std::shared_ptr<platform::View> mapContainerView_;
    std::shared_ptr<platform::View> disableView_;
    std::shared_ptr<platform::OperationQueue> queue_;
};

}  // namespace skyvela
