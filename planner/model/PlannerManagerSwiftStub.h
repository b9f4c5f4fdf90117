#pragma once
// A read-only view of a planner manager for the map tools: the pins and the bodies' apparent
// sizes, answered from the manager at the moment of the call. Keeps the manager alive.
#include <memory>

#include "planner/model/PlannerManager.h"

namespace skyvela {

class PlannerManagerSwiftStub {
public:
    explicit PlannerManagerSwiftStub(std::shared_ptr<PlannerManager> manager) : plannerManager_(std::move(manager)) {}

    platform::LocationCoordinate2D redPinCoordinate() const { return plannerManager_->getObserver()->coordinate(); }
    bool IsBlackPinVisible() const { return plannerManager_->getObstacle()->isVisible(); }
    platform::LocationCoordinate2D blackPinCoordinate() const { return plannerManager_->getObstacle()->coordinate(); }
    // Degrees from the red pin; -1 while the pin has just been dropped.
    float blackPinAzimuth() const { return plannerManager_->getObstacle()->bearing(); }
    float pin2pinDistance() const { return plannerManager_->getObstacle()->pin2pinDistance(); }
    AzimuthManager& getAzimuthManager() const { return plannerManager_->getAzimuthManager(); }
    bool isLoadingPlan() const { return plannerManager_->isLoadingPlan(); }
    double getSunAngularDiameter() const { return plannerManager_->getSunAngularDiameter(); }
    double getMoonAngularDiameter() const { return plannerManager_->getMoonAngularDiameter(); }
    const std::shared_ptr<PlannerManager>& plannerManager() const { return plannerManager_; }

private:
    std::shared_ptr<PlannerManager> plannerManager_;
};

}  // namespace skyvela
