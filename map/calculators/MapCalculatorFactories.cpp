#include "map/calculators/MapCalculatorFactories.h"

#include "map/calculators/DofMapCalculator.h"
#include "map/calculators/DroneMapCalculator.h"
#include "map/calculators/FovMapCalculator.h"
#include "map/calculators/PlannerCalculatorManager.h"
#include "map/calculators/SunMoonSizeMapCalculator.h"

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
