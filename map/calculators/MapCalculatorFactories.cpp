#include "map/calculators/MapCalculatorFactories.h"

#include "map/calculators/FovMapCalculator.h"
#include "map/calculators/PlannerCalculatorManager.h"

namespace skyvela {

std::shared_ptr<MapCalculator> makeBuiltInCalculator(MapCalculatorType type, PlannerCalculatorManager& manager,
                                                     const std::optional<platform::Json>& settings) {
    switch (type) {
        case MapCalculatorType::Fov:
            return FovMapCalculator::initWithMapView(manager.mapView(), manager.plannerManager(),
                                                     manager.managedObjectContexts(), settings);
        case MapCalculatorType::Drone:
        case MapCalculatorType::Dof:
        case MapCalculatorType::SunMoonSize:
        case MapCalculatorType::None:
            break;
    }
    return nullptr;
}

}  // namespace skyvela
