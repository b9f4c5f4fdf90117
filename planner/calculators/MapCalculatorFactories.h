#pragma once
// The map tools of this library by type: how the manager makes each one.
#include <memory>
#include <optional>

#include "planner/calculators/MapCalculator.h"
#include "platform/foundation/Json.h"

namespace skyvela {

class PlannerCalculatorManager;

// The tool of a type 1 to 4 made from the manager's map view, planner facade and contexts, or
// none for a tool that is not part of the application yet.
std::shared_ptr<MapCalculator> makeBuiltInCalculator(MapCalculatorType type, PlannerCalculatorManager& manager,
                                                     const std::optional<platform::Json>& settings);

}  // namespace skyvela
