#include "map/calculators/MapCalculatorFactories.h"

#include "map/calculators/PlannerCalculatorManager.h"

namespace skyvela {

std::shared_ptr<MapCalculator> makeBuiltInCalculator(MapCalculatorType type, PlannerCalculatorManager& manager,
                                                     const std::optional<platform::Json>& settings) {
    switch (type) {
        case MapCalculatorType::Drone:
        case MapCalculatorType::Fov:
        case MapCalculatorType::Dof:
        case MapCalculatorType::SunMoonSize:
        case MapCalculatorType::None:
            break;
    }
    return nullptr;
}

}  // namespace skyvela
