#pragma once
// A plan map: the planner model of the application for a place (the stored planner place, else
// a default) at the present moment, drawn over the map with the observer pin and the black pin,
// the four standard map buttons and the layers button, which opens the map-layers screen on a
// copy of the model's map settings (a 420 × 600 popover on big screens, a modal screen
// elsewhere) and applies what comes back. The application supplies the model. Main thread only.
#include <functional>
#include <memory>

#include "map/planner/PlannerManagerDelegate.h"
#include "map/screens/MapLayersViewController.h"
#include "map/screens/MapWithPlanViewController.h"

namespace skyvela {

class PlanMapViewController : public MapWithPlanViewController, public MapLayersViewControllerDelegate {
public:
    static constexpr const char* kClassName = "PlanMapViewController";
    static constexpr platform::LocationCoordinate2D kDefaultObserver{46.2, 7.6};
    static std::shared_ptr<PlanMapViewController> create() { return platform::makeShared<PlanMapViewController>(); }

    // Makes the planner model for an observer and reports to the given delegate; none: no model.
    using ModelFactory = std::function<std::shared_ptr<MapManager>(platform::LocationCoordinate2D,
                                                                   std::weak_ptr<PlannerManagerDelegate>)>;
    static void setModelFactory(ModelFactory f) { modelFactory() = std::move(f); }

    std::shared_ptr<platform::View> mapContainerView() override { return container_; }
    bool arePinsDraggable() override { return true; }
    platform::CoordinateRegion getMapBounds() override;
    double getMapHeading() override;

    // Applies each difference of the edited settings to the model's own, then closes the screen.
    void didChangeWithMapSettings(const std::shared_ptr<MapSettings>& settings,
                                  MapLayersViewController& viewController) override;
    void mapButtonsControllerDidTapLayersButton(MapButtonsController& bar, MapLayersButton& button) override;
    void didDropPin(MapPinView& pin, platform::LocationCoordinate2D position) override;
    // The model's settings, or none without a model.
    std::shared_ptr<MapSettings> modelSettings() const;
    void refreshAll();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;

protected:
    PlanMapViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    static ModelFactory& modelFactory() {
        static ModelFactory f;
        return f;
    }
    std::shared_ptr<platform::View> container_;
};

}  // namespace skyvela
