/*
 * Makes the planner's screens known to the application and supplies the plan map with a ready
 * model. Registration happens at once, while the model factory is only stored and runs later with
 * the fallback place and the delegate it is given.
 */
#include "planner/screen/PlannerScreenClasses.h"

#include "core/geo/SVObserver.h"
#include "map/screens/PlanMapViewController.h"
#include "planner/model/PlannerManager.h"
#include "planner/screen/PlannerEclipseLayersController.h"
#include "planner/screen/PlannerViewController.h"
#include "planner/screen/eclipse/EclipseSelectorViewController.h"
#include "planner/screen/heights/AltitudesViewController.h"
#include "planner/screen/heights/HeightAboveHorizonViewController.h"
#include "planner/screen/heights/ObjectHeightViewController.h"
#include "planner/screen/panel/PlannerPanelDemoViewController.h"
#include "ui/ScreenRegistration.h"

namespace skyvela {

void registerPlannerScreenClasses() {
    registerScreen<PlannerPanelDemoViewController>();
    registerScreen<PlannerViewController>();
    PlannerEclipseLayersController::install();
    registerScreen<EclipseSelectorViewController>();
    registerScreen<AltitudesViewController>();
    registerScreen<ObjectHeightViewController>();
    registerScreen<HeightAboveHorizonViewController>();
    // The plan map shows the planner's figures at the stored place (or where the device is).
    PlanMapViewController::setModelFactory(
        [](platform::LocationCoordinate2D fallback, std::weak_ptr<PlannerManagerDelegate> delegate) {
            // Runs when the factory is called, so the stored place and the date are those of that
            // moment.
            auto model = PlannerManager::create();
            model->createResources();
            model->setDelegate(std::move(delegate));
            const SVObserver stored;
            const auto c = stored.coordinate();
            // The pair 0, 0 counts as no stored place and gives way to the fallback. One zero is
            // not enough: 0, 9.5 is still taken as stored.
            const bool hasStored = !(c.latitude == 0 && c.longitude == 0);
            model->setCurrentPosition(hasStored ? c : fallback, false);
            model->setCurrentDate(platform::Date::now());
            return std::static_pointer_cast<MapManager>(model);
        });
}

}  // namespace skyvela
