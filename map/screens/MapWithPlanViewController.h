#pragma once
// The base of the planner-like map screens (the planner, the points map, the sheet maps): it hands
// the planner model's results to the overlay renderer when the model reports them (rise and set
// azimuths, the Milky Way's visibility, the current positions), and makes the four standard map
// buttons (locate me, show my location, follow the compass, map type) for the screen's button bar
// with what they do, including the map-type picker (a popover on big screens, a full screen with
// Done elsewhere). The subclass creates the planner model and the bar, orders the buttons and
// becomes the bar's delegate. Main thread only.
#include <memory>
#include <vector>

#include "map/buttons/MapButtonsController.h"
#include "map/planner/PlannerManagerDelegate.h"
#include "map/planner/PlannerMapSource.h"
#include "map/screens/MapDetailViewController.h"
#include "ui/CheckmarkTableViewController.h"

namespace skyvela {

class MapWithPlanViewController : public MapDetailViewController,
                                  public MapButtonsControllerDelegate,
                                  public CheckmarkTableViewControllerDelegate,
                                  public PlannerManagerDelegate {
public:
    ~MapWithPlanViewController() override;

    // The map manager when it is a planner model; none otherwise.
    const PlannerMapSource* plannerManager() const;

    // --- Planner model reports --------------------------------------------------------------------
    void refreshRiseSetData() override;
    void refreshMilkyWayVisibilityData() override;
    void refreshCurrentPositionData() override;

    // --- The standard buttons (each appends its button to the list handed to addButtons) ---------
    void addGpsMapButton(std::vector<std::shared_ptr<MapButton>>& buttons);
    void addShowCurrentLocationMapButton(std::vector<std::shared_ptr<MapButton>>& buttons);
    // Only on a device with a compass.
    void addHeadingMapButton(std::vector<std::shared_ptr<MapButton>>& buttons);
    void addChangeMapTypeMapButton(std::vector<std::shared_ptr<MapButton>>& buttons);

    void gpsButtonClicked();
    void headingButtonClicked();
    void mapTypeButtonClicked(MapButton& sender);
    void mapTypeDoneButtonClicked();
    void cancelMapButtonsState();

    void startUpdatingHeadingAnimated(bool animated) override;
    void stopUpdatingHeadingIfRunningAnimated(bool animated) override;

    // The map-type picker's choice (it stored the type under "global_mapType").
    void tableViewDidSelectValue(platform::TableView& tableView, const std::any& value) override;

    // Bar reports; the planner screen answers them.
    void mapButtonsControllerDidLockedBar(MapButtonsController&, bool) override {}
    void mapButtonsControllerDidTapLayersButton(MapButtonsController&, MapLayersButton&) override {}

    const std::shared_ptr<MapButtonsController>& mapButtonsController() const { return mapButtonsController_; }
    // Also keeps the map's licence notice clear of the buttons.
    void setMapButtonsController(std::shared_ptr<MapButtonsController> c);
    const std::shared_ptr<MapButton>& gpsButton() const { return gpsButton_; }
    const std::shared_ptr<MapButton>& showCurrentLocationButton() const { return showCurrentLocationButton_; }
    const std::shared_ptr<MapButton>& mapTypeButton() const { return mapTypeButton_; }
    const std::shared_ptr<MapButton>& headingButton() const { return headingButton_; }

    // --- Overrides that add a step -----------------------------------------------------------------
    void didTapOnMap() override;
    void didStartDraggingPin(MapPinView& pin) override;
    void viewWillDisappear(bool animated) override;
    void positionManagerDidDeniedLocatingPosition(PositionManager& manager) override;
    void positionManagerDidTimeoutUpdatingLocation(PositionManager& manager) override;
    void positionManagerDidUpdateToLocationGoodAccuracy(PositionManager& manager, const platform::Location& location,
                                                       bool goodAccuracy) override;
    void popoverPresentationControllerDidDismissPopover(platform::PopoverPresentationController& p) override;
    void mapDetailUnloadView() override;

protected:
    MapWithPlanViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

    std::shared_ptr<MapButton> gpsButton_;
    std::shared_ptr<MapButtonsController> mapButtonsController_;
    std::shared_ptr<MapButton> showCurrentLocationButton_;
    std::shared_ptr<MapButton> mapTypeButton_;
    std::shared_ptr<MapButton> headingButton_;
};

}  // namespace skyvela
