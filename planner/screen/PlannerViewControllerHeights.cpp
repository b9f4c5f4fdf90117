// The planner screen's altitude and object-height inputs: the action bar's altitudes tab and the
// panel's object-height field open them; their answers go back into the pins and the model.
#include "core/geo/DistanceUnitsManager.h"
#include "planner/model/PlannerManager.h"
#include "planner/screen/PlannerView.h"
#include "planner/screen/PlannerViewController.h"
#include "planner/screen/heights/AltitudesViewController.h"
#include "planner/screen/heights/HeightAboveHorizonViewController.h"
#include "planner/screen/heights/ObjectHeightViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "ui/SVTabBar.h"

namespace skyvela {

void PlannerViewController::showAltitudes(const std::shared_ptr<SVTabBarItem>& item) {
    auto screen = AltitudesViewController::initWithRedPin(*plannerManager_->getObserver(), *plannerManager_->getObstacle());
    screen->setDelegate(std::static_pointer_cast<SVViewControllerDelegate>(
        std::static_pointer_cast<PlannerViewController>(shared_from_this())));
    std::optional<platform::Rect> anchor;
    if (plannerView_ && item) anchor = plannerView_->tabBar()->popoverRectForMenuItem(*item, *view());
    presentModally(screen, anchor, platform::PopoverArrowDirection::Down);
}

void PlannerViewController::altitudesDidClose(AltitudesViewController& screen, bool done) {
    if (done) {
        auto observer = plannerManager_->getObserver();
        const bool redWasManual = observer->isAltitudeSetManually();
        screen.updateRedPinAltitudes(*observer);
        const bool drone = plannerManager_->inDroneMode();
        std::optional<float> droneAltitude;
        if (drone) {
            // A typed altitude is where the drone flies: the map zooms to it.
            if (observer->isAltitudeSetManually() && observer->isAltitudeValid())
                droneAltitude = std::min(observer->totalAltitude(), kMaximumDroneAltitude);
            observer->setAltitudeAccuracy(0);
        }
        plannerManager_->setObserver(*observer);
        observer = plannerManager_->getObserver();
        auto obstacle = plannerManager_->getObstacle();
        const bool blackWasManual = obstacle->isAltitudeSetManually();
        if (obstacle->isVisible()) screen.updateBlackPinAltitudes(*obstacle);
        // A pin no longer set by hand is looked up again (not in drone mode: the drone sets it).
        if (!drone && redWasManual && !observer->isAltitudeSetManually()) updateTimeZoneAndAltitude(false, true);
        else setCurrentPosition(observer->coordinate(), false);
        if (droneAltitude) adjustMapAreaForDroneAltitude(droneAltitude);
        if (obstacle->isVisible() && blackWasManual && !obstacle->isAltitudeSetManually())
            setObstaclePosition(obstacle->coordinate(), true);
        recalculateObstacleData();
        saveState();
    }
    if (presentedViewController()) dismissViewController(true);
}

void PlannerViewController::showHeightAboveHorizon() {
    // The screen reads the observer from the settings.
    saveState();
    auto screen = HeightAboveHorizonViewController::create();
    screen->setDelegate(std::static_pointer_cast<SVViewControllerDelegate>(
        std::static_pointer_cast<PlannerViewController>(shared_from_this())));
    presentModally(screen);
}

void PlannerViewController::heightAboveHorizonDidClose(HeightAboveHorizonViewController& screen, bool done) {
    if (done) {
        auto edited = screen.observer();
        // The red pin moves without a new altitude look-up; then the adjustment is taken over.
        setCurrentPosition(edited->coordinate(), false);
        auto observer = plannerManager_->getObserver();
        observer->setAdjustForHeightAboveHorizon(edited->adjustForHeightAboveHorizon());
        if (edited->adjustForHeightAboveHorizon()) {
            observer->setAltitude(edited->altitude());
            observer->setAltitudeAccuracy(edited->altitudeAccuracy());
            observer->setAltitudeAtHorizon(edited->altitudeAtHorizon());
            observer->setHorizonPosition(edited->horizonPosition());
        }
        plannerManager_->setObserver(*observer);
        updateLatLonAltLabel();
        recalculateObstacleData();
        saveState();
    }
    if (presentedViewController()) dismissViewController(true);
}

void PlannerViewController::showObjectHeight(platform::View* field) {
    auto screen = ObjectHeightViewController::initWithObjectHeight(plannerManager_->getObjectHeight(), false);
    screen->setDelegate(std::static_pointer_cast<ObjectHeightViewControllerDelegate>(
        std::static_pointer_cast<PlannerViewController>(shared_from_this())));
    std::optional<platform::Rect> anchor;
    if (field && view()) anchor = field->convertRect(field->bounds(), view().get());
    presentModally(screen, anchor,
                   static_cast<platform::PopoverArrowDirection>(static_cast<unsigned>(platform::PopoverArrowDirection::Left) |
                                                                static_cast<unsigned>(platform::PopoverArrowDirection::Right)));
}

void PlannerViewController::plannerInfoPanelDidTapOnChangeObjectHeight(PlannerInfoPanel&, KTTextFieldWithUnits& field) {
    showObjectHeight(&field);
}

}  // namespace skyvela
