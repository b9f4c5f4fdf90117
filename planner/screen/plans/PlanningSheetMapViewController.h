#pragma once
// The plan sheet's map: the plan as the planner would show it — its stored region and heading,
// the observer pin, the black pin when it has one and the planner's layers for the plan's place
// and date — from a planner model of its own, filled from the plan alone (the planner's settings
// keys are neither read nor written). Saving writes the map's region and heading into the plan.
#include <memory>
#include <optional>

#include "map/screens/SheetMapViewController.h"
#include "planner/screen/plans/PlanningSheetViewController.h"

namespace skyvela {

class DroneMapCalculator;
class Planning;
class PlannerManager;

class PlanningSheetMapViewController : public SheetMapViewController, public PlanningSheetMapTab {
public:
    static std::shared_ptr<PlanningSheetMapViewController> create(std::shared_ptr<Planning> plan) {
        return platform::makeShared<PlanningSheetMapViewController>(std::move(plan));
    }
    ~PlanningSheetMapViewController() override;

    const std::shared_ptr<Planning>& plan() const { return plan_; }
    PlannerManager* planner() const;

    platform::CoordinateRegion getMapBounds() override;
    double getMapHeading() override;
    void saveMapState() override {}  // leaving the tab never touches any settings
    void updateMapRegion() override;
    void mapDidFinishLayoutForFirstTime() override;
    void refreshMap() override;
    void viewDidLayoutSubviews() override;
    // The drone footprint of a plan made in drone mode (none otherwise).
    const std::shared_ptr<DroneMapCalculator>& droneCalculator() const { return droneCalculator_; }
    // The highest altitude a drone footprint gives the observer.
    static constexpr float kMaximumDroneAltitude = 40000;
    void doSave() override;
    void setIsEditing(bool editing) override;

    void loadView() override;
    void viewDidLoad() override;

protected:
    explicit PlanningSheetMapViewController(std::shared_ptr<Planning> plan) : plan_(std::move(plan)) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void loadPlan();
    void setUpDroneCalculator();
    std::shared_ptr<Planning> plan_;
    std::shared_ptr<DroneMapCalculator> droneCalculator_;
    struct Placement {
        platform::LocationCoordinate2D centre;
        platform::CoordinateSpan span;
        double heading = 0;
    };
    std::optional<Placement> placed_;  // where updateMapRegion put the map
};

}  // namespace skyvela
