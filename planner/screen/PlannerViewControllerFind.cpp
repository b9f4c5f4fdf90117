// The planner's find tab: the find tools over the planner, and the pins they hand back.
#include <utility>

#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/model/PlannerManager.h"
#include "planner/screen/PlannerViewController.h"
#include "platform/ui/NavigationController.h"

namespace skyvela {

namespace {
PlannerViewController::FindToolsFactory& findToolsFactory() {
    static PlannerViewController::FindToolsFactory f;
    return f;
}
}  // namespace

void PlannerViewController::setFindToolsFactory(FindToolsFactory factory) { findToolsFactory() = std::move(factory); }

bool PlannerViewController::showFindTools() {
    if (!findToolsFactory()) return false;
    auto* nav = navigationController();
    if (!nav) return false;
    if (!findTools_) findTools_ = findToolsFactory()(std::static_pointer_cast<SVViewControllerDelegate>(self()));
    if (!findTools_) return false;
    // The model's azimuth manager, alive as long as the model.
    std::shared_ptr<AzimuthManager> azimuths(plannerManager_, &plannerManager_->getAzimuthManager());
    findTools_->presentInNavigationController(*nav, azimuths);
    return true;
}

void PlannerViewController::didResetFindViews() { findTools_.reset(); }

void PlannerViewController::didChangeMapType() {
    MapWithPlanViewController::didChangeMapType();
    if (findTools_ && mapView_) findTools_->updateMapType(mapView_->mapType().rawValue());
}

void PlannerViewController::reloadPinsFromSettings() {
    auto& d = skyvelaUserDefaults();
    if (auto data = d.dataForKey(kUserDefaultsPlannerObserver)) {
        if (auto stored = SVObserver::unarchive(*data)) {
            auto observer = plannerManager_->getObserver();
            observer->setAltitude(stored->altitude());
            observer->setAltitudeOffset(stored->altitudeOffset());
            observer->setAltitudeAccuracy(stored->altitudeAccuracy());
            setCurrentPosition(stored->coordinate(), false);
        }
    }
    auto obstacle = plannerManager_->getObstacle();
    if (obstacle->refreshFromUserDefaults()) {
        dropObstaclePinWithAddActionToUndoManager(false, false);
        setObstaclePosition(obstacle->coordinate(), false);
    }
    refreshMap();
}

}  // namespace skyvela
