#include "planner/calculators/MapCalculatorFactories.h"

#include "planner/calculators/DofMapCalculator.h"
#include "planner/calculators/DroneMapCalculator.h"
#include "planner/calculators/FovMapCalculator.h"
#include "planner/calculators/PlannerCalculatorManager.h"
#include "planner/calculators/SunMoonSizeMapCalculator.h"

namespace skyvela {

std::shared_ptr<MapCalculator> makeBuiltInCalculator(MapCalculatorType type, PlannerCalculatorManager& manager,
                                                     const std::optional<platform::Json>& settings) {
    switch (type) {
        case MapCalculatorType::Drone:
            return DroneMapCalculator::initWithManagedObjectContexts(manager.managedObjectContexts(), settings);
        case MapCalculatorType::SunMoonSize:
            return SunMoonMapCalculator::initWithMapView(manager.mapView(), manager.plannerManager(), settings);
        case MapCalculatorType::Fov:
            return FovMapCalculator::initWithMapView(manager.mapView(), manager.plannerManager(),
                                                     manager.managedObjectContexts(), settings);
        case MapCalculatorType::Dof:
            return DofMapCalculator::initWithMapView(manager.mapView(), manager.plannerManager(),
                                                     manager.managedObjectContexts(), settings);
        case MapCalculatorType::None:
            break;
    }
    return nullptr;
}

}  // namespace skyvela
