#include "map/calculators/MapCalculatorFactories.h"

#include "map/calculators/DofMapCalculator.h"
#include "map/calculators/FovMapCalculator.h"
#include "map/calculators/PlannerCalculatorManager.h"

namespace skyvela {

std::shared_ptr<MapCalculator> makeBuiltInCalculator(MapCalculatorType type, PlannerCalculatorManager& manager,
                                                     const std::optional<platform::Json>& settings) {
    switch (type) {
        case MapCalculatorType::Fov:
            return FovMapCalculator::initWithMapView(manager.mapView(), manager.plannerManager(),
                                                     manager.managedObjectContexts(), settings);
        case MapCalculatorType::Dof:
            return DofMapCalculator::initWithMapView(manager.mapView(), manager.plannerManager(),
                                                     manager.managedObjectContexts(), settings);
        case MapCalculatorType::Drone:
        case MapCalculatorType::SunMoonSize:
        case MapCalculatorType::None:
            break;
    }
    return nullptr;
}

}  // namespace skyvela
