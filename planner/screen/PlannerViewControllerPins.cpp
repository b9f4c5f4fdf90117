// The planner screen's pins: red-pin moves with undo, the web look-ups of zone and ground
// altitude, the black pin, the planner's map buttons and the shake.
#include <cmath>

#include "core/geo/AltitudeRequestOperation.h"
#include "core/geo/LocationUtils.h"
#include "core/geo/TimeZoneRequestOperation.h"
#include "map/MapView.h"
#include "map/buttons/MapButton.h"
#include "planner/calculators/PlannerCalculatorManager.h"
#include "map/planner/MapRendererView.h"
#include "planner/model/PlannerManager.h"
#include "planner/screen/PlannerViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace skyvela {

namespace {
// Groups the delayed zone look-up of drone mode.
const int kDroneZoneLookup = 0;
}  // namespace

bool PlannerViewController::coordinateEqualTo(platform::LocationCoordinate2D a, platform::LocationCoordinate2D b) {
    return std::fabs(a.latitude - b.latitude) <= kEqualCoordinateTolerance &&
           std::fabs(a.longitude - b.longitude) <= kEqualCoordinateTolerance;
}

void PlannerViewController::setCurrentPosition(platform::LocationCoordinate2D c, bool updateAltitude) {
    const bool drone = plannerManager_->inDroneMode();
    auto observer = plannerManager_->getObserver();
    const auto old = observer->coordinate();
    if (!drone && !settingUp_ && (c.latitude != old.latitude || c.longitude != old.longitude) && mapView_) {
        std::weak_ptr<PlannerViewController> weak = self();
        const auto region = mapView_->region();
        undoManager_->registerUndo([weak, old, region] {
            if (auto s = weak.lock()) s->redoUndoObserverPosition(old, region);
        });
    }
    if (mapRendererView_) mapRendererView_->setCenterLocation(c);
    plannerManager_->setCurrentPosition(c, updateAltitude, !drone);
    if (calculatorManager_ && pinView_) calculatorManager_->didMoveRedPin(*pinView_);
    if (plannerView_) plannerView_->timeWheel()->setCurrentPosition(c);
    if (pinView_) pinView_->setLocation(observer->coordinate());
    if (drone) {
        std::weak_ptr<PlannerViewController> weak = self();
        platform::RunLoop::main().cancelPerforms(&kDroneZoneLookup);
        platform::RunLoop::main().performAfterDelay(&kDroneZoneLookup, 0.4, [weak] {
            if (auto s = weak.lock()) s->updateTimeZone(false);
        });
    } else {
        updateTimeZone(updateAltitude);
    }
    updateLatLonAltLabel();
    if (drone) recalculateObstacleData();
}

void PlannerViewController::updateTimeZone(bool altitude) {
    updateTimeZoneAndAltitude(plannerManager_->shouldReloadTimeZone(), altitude);
}

void PlannerViewController::updateTimeZoneAndAltitude(bool zone, bool altitude) {
    if (!geoNameOperationsQueue_ || placeUnknown_) return;
    cancelLookups(false);
    auto delegate = std::static_pointer_cast<WebServiceRequestOperationDelegate>(self());
    auto observer = plannerManager_->getObserver();
    if (zone && plannerManager_->autoDetectTimeZone()) {
        plannerManager_->setShouldReloadTimeZone(true);
        auto op = TimeZoneRequestOperation::create(observer->coordinate());
        op->setDelegate(delegate);
        geoNameOperationsQueue_->addOperation(op);
    }
    if (altitude && !observer->isAltitudeSetManually()) {
        observer->setAltitude(PinLocation::kAltitudeLookingUp);
        updateLatLonAltLabel();
        auto op = AltitudeRequestOperation::create(observer->coordinate(), plannerManager_->getObstacle()->isVisible());
        op->setRequestType(0);
        op->setDelegate(delegate);
        geoNameOperationsQueue_->addOperation(op);
    }
}

void PlannerViewController::redoUndoObserverPosition(platform::LocationCoordinate2D c,
                                                     const platform::CoordinateRegion& region) {
    setCurrentPosition(c, true);
    if (mapView_) mapView_->setRegion(region);
    refreshMap();
}

void PlannerViewController::undoButtonClicked() {
    if (undoManager_->canUndo()) {
        undoManager_->undo();
        if (swapPinsButton_) swapPinsButton_->setIsDisabled(!plannerManager_->getObstacle()->isVisible());
    }
    if (undoButton_) undoButton_->deactivate();
}

void PlannerViewController::redoButtonClicked() {
    if (undoManager_->canRedo()) {
        undoManager_->redo();
        if (swapPinsButton_) swapPinsButton_->setIsDisabled(!plannerManager_->getObstacle()->isVisible());
    }
    if (redoButton_) redoButton_->deactivate();
}

void PlannerViewController::updateUndoRedoButtonState() {
    if (undoButton_) undoButton_->setIsDisabled(!undoManager_->canUndo());
    if (redoButton_) redoButton_->setIsDisabled(!undoManager_->canRedo());
}

// ---- Look-up answers -------------------------------------------------------------------------------

void PlannerViewController::webServiceRequestOperationNetworkIsActive(WebServiceRequestOperation&, bool active) {
    if (!plannerView_) return;
    auto indicator = plannerView_->timeWheel()->activityIndicator();
    if (active) indicator->startAnimating();
    else indicator->stopAnimating();
}

void PlannerViewController::webServiceRequestOperationDidLookUpTimezone(WebServiceRequestOperation& operation,
                                                                        const std::optional<platform::TimeZone>& zone) {
    // Cached answers arrive at once, so an answer for a place the red pin has left can land after
    // the current one: only a zone for the red pin's present place applies.
    auto* op = dynamic_cast<TimeZoneRequestOperation*>(&operation);
    if (!zone || !op || !coordinateEqualTo(op->coordinate(), plannerManager_->getObserver()->coordinate())) return;
    timeZoneChanged(*zone);
}

void PlannerViewController::webServiceRequestOperationDidLookUpAltitudeWithAccuracy(WebServiceRequestOperation& operation,
                                                                                   float altitude, int accuracy) {
    auto* op = dynamic_cast<AltitudeRequestOperation*>(&operation);
    if (!op) return;
    if (op->requestType() == 1) {
        if (coordinateEqualTo(op->coordinate(), plannerManager_->getObstacle()->coordinate()))
            setObstacleAltitudeWithAccuracy(altitude, accuracy);
        return;
    }
    auto observer = plannerManager_->getObserver();
    if (!coordinateEqualTo(op->coordinate(), observer->coordinate())) return;
    observer->setAltitude(altitude);
    observer->setAltitudeAccuracy(accuracy);
    setCurrentPosition(observer->coordinate(), false);
    recalculateObstacleData();
}

void PlannerViewController::webServiceRequestOperationDidFailWithError(WebServiceRequestOperation& operation,
                                                                       const std::optional<platform::Error>&) {
    if (dynamic_cast<TimeZoneRequestOperation*>(&operation)) {
        if (plannerView_) plannerView_->timeWheel()->setTimeZoneStatus(2);
        return;
    }
    auto* op = dynamic_cast<AltitudeRequestOperation*>(&operation);
    if (!op) return;
    if (op->requestType() == 1) {
        setObstacleAltitudeWithAccuracy(PinLocation::kAltitudeMissing, 0);
    } else {
        plannerManager_->getObserver()->setAltitude(PinLocation::kAltitudeMissing);
        updateLatLonAltLabel();
        recalculateObstacleData();
    }
    if (mapRendererView_) mapRendererView_->setNeedsDisplay();
}

// ---- Map and pins ----------------------------------------------------------------------------------------

void PlannerViewController::mapViewDidLongPressAt(platform::Point p) {
    if (plannerManager_->inDroneMode() || repositionImageView_) return;
    if ((pinView_ && pinView_->isDraggingPin()) || (obstaclePinView_ && obstaclePinView_->isDraggingPin())) return;
    if (!mapView_) return;
    setCurrentPosition(mapView_->convertPointToCoordinateFromMapView(p, *mapView_), true);
}

void PlannerViewController::didDropPin(MapPinView& pin, platform::LocationCoordinate2D position) {
    const auto clamped = MapView::checkCoordinatesBounds(position);
    if (&pin == pinView_.get()) {
        const auto c = plannerManager_->getObserver()->coordinate();
        if (position.latitude != c.latitude || position.longitude != c.longitude) setCurrentPosition(clamped, true);
    } else if (&pin == obstaclePinView_.get()) {
        const auto c = plannerManager_->getObstacle()->coordinate();
        if (position.latitude != c.latitude || position.longitude != c.longitude) setObstaclePosition(clamped);
    }
    if (auto parent = pin.superview()) parent->bringSubviewToFront(&pin);
    if (plannerView_) plannerView_->bringBarToFront();
    checkPinBoundsForCallout(pin);
}

void PlannerViewController::didTapOnPin(MapPinView& pin) {
    MapWithPlanViewController::didTapOnPin(pin);
    if (plannerView_) plannerView_->bringBarToFront();
}

void PlannerViewController::showMessage(const std::string& titleKey, const std::string& messageKey) {
    auto alert = platform::AlertController::create(platform::localizedString(titleKey, "Ephemeris"),
                                                   platform::localizedString(messageKey, "Ephemeris"));
    alert->addAction(platform::AlertAction::create(platform::localizedString("button_ok", "Common"),
                                                   platform::AlertActionStyle::Cancel));
    presentViewController(alert, true);
}

void PlannerViewController::swapPinsButtonClicked() {
    cancelMapButtonsState();
    auto obstacle = plannerManager_->getObstacle();
    if (!obstacle->isVisible()) {
        showMessage("planner_button_disabled", "planner_swap_button_disabled");
        return;
    }
    cancelLookups(true);
    if (geoNameOperationsQueue_)
        for (const auto& op : geoNameOperationsQueue_->operations())
            if (std::dynamic_pointer_cast<AltitudeRequestOperation>(op)) op->cancel();
    auto observer = plannerManager_->getObserver();
    const bool just = obstacle->justDropped();
    const auto newCoordinate = just && obstaclePinView_ ? obstaclePinView_->getLocation() : obstacle->coordinate();
    const float newAltitude = just ? PinLocation::kAltitudeLookingUp : obstacle->altitude();
    const float newOffset = obstacle->altitudeOffset();
    const auto oldCoordinate = observer->coordinate();
    const float oldAltitude = observer->altitude(), oldOffset = observer->altitudeOffset();
    observer->setAltitude(newAltitude);
    observer->setAltitudeOffset(newOffset);
    setCurrentPosition(newCoordinate, newAltitude == PinLocation::kAltitudeLookingUp);
    obstacle->setAltitude(oldAltitude);
    obstacle->setAltitudeOffset(oldOffset);
    setObstaclePosition(oldCoordinate, oldAltitude == PinLocation::kAltitudeLookingUp);
    recalculateObstacleData();
    if (swapPinsButton_) swapPinsButton_->deactivate();
}

void PlannerViewController::expandLinesButtonClicked() {
    plannerManager_->setExpandLines(!plannerManager_->expandLines());
    if (mapRendererView_) mapRendererView_->setExpandLines(plannerManager_->expandLines());
}

void PlannerViewController::repositionPinButtonClicked() {
    if (!repositionPinButton_ || !mapView_) return;
    if (plannerManager_->inDroneMode()) {
        repositionPinButton_->deactivate();
        showMessage("planner_button_disabled", "planner_reposition_button_disabled");
        return;
    }
    if (!repositionPinButton_->isActive()) {
        if (repositionImageView_) repositionImageView_->removeFromSuperview();
        repositionImageView_.reset();
        if (pinView_) pinView_->animatePinDrop();
        setCurrentPosition(mapView_->centerCoordinate(), true);
        return;
    }
    const auto c = plannerManager_->getObserver()->coordinate();
    if (mapView_->zoomLevel() < 8) mapView_->setCenterCoordinate(c, 8, false);
    else mapView_->setCenterCoordinate(c, false);
    refreshMap();
    if (pinView_) pinView_->animatePinLift();
    if (obstaclePinView_) obstaclePinView_->deselect();
    auto image = platform::Image::named("repositionPin");
    repositionImageView_ = platform::ImageView::create(image);
    repositionImageView_->setAlpha(0.7);
    auto container = plannerView_->mapContainerView();
    const auto size = image ? image->size() : platform::Size{40, 50};
    const auto centre = mapView_->convertCoordinateToPointToView(c, container.get());
    repositionImageView_->setFrame({centre.x - size.width / 2, centre.y - size.height, size.width, size.height});
    repositionImageView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleMargins);
    repositionImageView_->setUserInteractionEnabled(true);
    std::weak_ptr<PlannerViewController> weak = self();
    repositionImageView_->addGestureRecognizer(platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer&) {
        if (auto s = weak.lock()) s->dropPin();
    }));
    container->addSubview(repositionImageView_);
}

void PlannerViewController::dropPin() {
    if (repositionPinButton_) repositionPinButton_->deactivate();
    if (repositionImageView_) repositionImageView_->removeFromSuperview();
    repositionImageView_.reset();
    if (pinView_) pinView_->animatePinDrop();
    if (!mapView_) return;
    if (pinView_) pinView_->setLocation(mapView_->centerCoordinate());
    setCurrentPosition(mapView_->centerCoordinate(), true);
}

void PlannerViewController::cancelRepositionPinButton() {
    if (!repositionImageView_) return;
    repositionImageView_->removeFromSuperview();
    repositionImageView_.reset();
    if (repositionPinButton_) repositionPinButton_->toggleState();
    if (pinView_) pinView_->cancelDragging();
}

void PlannerViewController::cancelMapButtonsState() {
    cancelRepositionPinButton();
    MapWithPlanViewController::cancelMapButtonsState();
}

void PlannerViewController::motionEnded(platform::Responder::MotionSubtype motion, const platform::Event&) {
    if (motion != platform::Responder::MotionSubtype::Shake || !plannerView_) return;
    plannerView_->timeWheel()->jumpToTimeInterval(platform::Date::now().timeIntervalSinceReferenceDate());
    if (mapView_) mapView_->setCenterCoordinate(plannerManager_->getObserver()->coordinate(), false);
    refreshMap();
}

void PlannerViewController::mapButtonsControllerDidLockedBar(MapButtonsController&, bool) {
    if (!plannerView_) return;
    const bool heading = isUpdatingHeading();
    if (heading) stopUpdatingHeadingIfRunningAnimated(false);
    plannerView_->setNeedsLayout();
    plannerView_->layoutIfNeeded();
    if (heading) {
        setIsUpdatingHeading(true);
        startUpdatingHeadingAnimated(true);
    }
}

// ---- Black pin ----------------------------------------------------------------------------------------

void PlannerViewController::dropObstaclePinWithAddActionToUndoManager(bool addActionToUndoManager,
                                                                      bool dropItInsideVisibleArea) {
    auto obstacle = plannerManager_->getObstacle();
    if (!mapView_) return;
    if (addActionToUndoManager && !settingUp_) {
        std::weak_ptr<PlannerViewController> weak = self();
        const auto c = obstacle->coordinate();
        const bool visible = obstacle->isVisible();
        const auto region = mapView_->region();
        undoManager_->registerUndo([weak, c, visible, region] {
            if (auto s = weak.lock()) s->redoUndoObstaclePosition(c, visible, region);
        });
    }
    const bool movedIntoView = dropItInsideVisibleArea && updateObstaclePinPositionIfNecessary();
    obstacle->setIsVisible(true);
    if (!obstaclePinView_) {
        MapWithPlanViewController::dropObstaclePinWithAddActionToUndoManager(false, false);
    } else {
        obstaclePinView_->setLocation(obstacle->coordinate());
        obstaclePinView_->setHidden(false);
    }
    if (plannerView_) {
        plannerView_->bringBarToFront();
        plannerView_->infoPanel()->setToggleObstacleButtonEnabled(true);
    }
    if (swapPinsButton_) swapPinsButton_->setIsDisabled(false);
    if (mapRendererView_) {
        mapRendererView_->setObstaclePinVisible(true);
        mapRendererView_->setObstaclePinLocation(obstacle->coordinate());
    }
    if (movedIntoView) setObstaclePosition(obstacle->coordinate(), true);
    recalculateObstacleData();
}

bool PlannerViewController::updateObstaclePinPositionIfNecessary() {
    auto obstacle = plannerManager_->getObstacle();
    if (!mapView_) return false;
    // A pin already inside the visible map keeps its place; one outside comes in 20 points above
    // the bottom edge, half-way across.
    const auto size = mapView_->frame().size;
    const auto p = mapView_->convertCoordinateToPointToView(obstacle->coordinate(), mapView_->innerMapView());
    if (p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height) return false;
    const auto c = mapView_->convertPointToCoordinateFromMapView({size.width * 0.5, size.height - 20}, *mapView_);
    plannerManager_->willChangeObstaclePosition(c);
    obstacle->setCoordinate(c);
    obstacle->setJustDropped(true);
    obstacle->setAltitudeAccuracy(0);
    obstacle->setAltitudeOffset(0);
    obstacle->setAltitude(PinLocation::kAltitudeLookingUp);
    return true;
}

void PlannerViewController::setObstaclePosition(platform::LocationCoordinate2D c, bool updateAltitude) {
    auto obstacle = plannerManager_->getObstacle();
    const auto old = obstacle->coordinate();
    if (!plannerManager_->inDroneMode() && !settingUp_ && mapView_ && (c.latitude != old.latitude || c.longitude != old.longitude)) {
        std::weak_ptr<PlannerViewController> weak = self();
        const auto region = mapView_->region();
        const bool visible = obstacle->isVisible();
        undoManager_->registerUndo([weak, old, visible, region] {
            if (auto s = weak.lock()) s->redoUndoObstaclePosition(old, visible, region);
        });
    }
    plannerManager_->willChangeObstaclePosition(c);
    obstacle->setCoordinate(c);
    if (obstaclePinView_) obstaclePinView_->setLocation(c);
    if (mapRendererView_) mapRendererView_->setObstaclePinLocation(c);
    if (updateAltitude && !obstacle->isAltitudeSetManually() && geoNameOperationsQueue_) {
        obstacle->setAltitude(PinLocation::kAltitudeLookingUp);
        auto op = AltitudeRequestOperation::create(c, true);
        op->setRequestType(1);
        op->setDelegate(std::static_pointer_cast<WebServiceRequestOperationDelegate>(self()));
        geoNameOperationsQueue_->addOperation(op);
    }
    if (calculatorManager_ && obstaclePinView_) calculatorManager_->didMoveBlackPin(*obstaclePinView_);
    recalculateObstacleData();
}

void PlannerViewController::redoUndoObstaclePosition(platform::LocationCoordinate2D c, bool visible,
                                                     const platform::CoordinateRegion& region) {
    auto obstacle = plannerManager_->getObstacle();
    if (!visible) {
        // Register the inverse (the pin where it is now), then take the pin away.
        std::weak_ptr<PlannerViewController> weak = self();
        const auto now = obstacle->coordinate();
        const auto r = mapView_ ? mapView_->region() : region;
        undoManager_->registerUndo([weak, now, r] {
            if (auto s = weak.lock()) s->redoUndoObstaclePosition(now, true, r);
        });
        removeObstaclePin();
    } else {
        if (!obstacle->isVisible()) {
            dropObstaclePinWithAddActionToUndoManager(true, false);
            setObstaclePosition(c, true);
        } else {
            setObstaclePosition(c, true);
        }
    }
    if (mapView_) mapView_->setRegion(region);
    refreshMap();
}

void PlannerViewController::removeObstaclePin() {
    auto obstacle = plannerManager_->getObstacle();
    obstacle->setIsVisible(false);
    if (obstaclePinView_) obstaclePinView_->setHidden(true);
    if (mapRendererView_) mapRendererView_->setObstaclePinVisible(false);
    if (swapPinsButton_) swapPinsButton_->setIsDisabled(true);
    if (plannerView_) plannerView_->infoPanel()->setToggleObstacleButtonEnabled(false);
    if (calculatorManager_) calculatorManager_->didRemoveBlackPin();
    recalculateObstacleData();
}

void PlannerViewController::setObstacleAltitudeWithAccuracy(float altitude, int accuracy) {
    auto obstacle = plannerManager_->getObstacle();
    obstacle->setAltitude(altitude);
    obstacle->setAltitudeAccuracy(accuracy);
    recalculateObstacleData();
}

void PlannerViewController::recalculateObstacleData() {
    auto obstacle = plannerManager_->getObstacle();
    obstacle->recalculateDataWithObserver(*plannerManager_->getObserver());
    plannerManager_->recalculateAltitudeAboveBlackPin();
    refreshObstacleData();
}

void PlannerViewController::refreshObstacleData() {
    auto obstacle = plannerManager_->getObstacle();
    MapDetailViewController::refreshObstacleData();
    if (mapRendererView_ && !obstacle->isVisible()) mapRendererView_->setObstacleBearing(-1);
    if (plannerView_) {
        plannerView_->infoPanel()->updateGeodeticData();
        plannerView_->infoPanel()->refreshShadows();
    }
}

void PlannerViewController::plannerInfoPanelDidTapObstacleButton(PlannerInfoPanel&, InfoPanelButton&) {
    if (plannerManager_->getObstacle()->isVisible()) {
        std::weak_ptr<PlannerViewController> weak = self();
        auto obstacle = plannerManager_->getObstacle();
        const auto c = obstacle->coordinate();
        const auto region = mapView_ ? mapView_->region() : platform::CoordinateRegion{};
        if (!plannerManager_->inDroneMode())
            undoManager_->registerUndo([weak, c, region] {
                if (auto s = weak.lock()) s->redoUndoObstaclePosition(c, true, region);
            });
        removeObstaclePin();
    } else {
        dropObstaclePinWithAddActionToUndoManager(!plannerManager_->inDroneMode(), true);
        blackPinShownInMap_ = true;
    }
}

}  // namespace skyvela
