#include "map/calculators/MapCalculatorClasses.h"

#include "map/calculators/MapCalculatorDemoViewController.h"
#include "map/calculators/PlannerCalculatorManager.h"
#include "ui/DetailViewController.h"

namespace skyvela {

void registerMapCalculatorClasses() {
    DetailViewController::registerControllerClass(MapCalculatorDemoViewController::kClassName,
                                                  [] { return MapCalculatorDemoViewController::create(); });
    PlannerCalculatorManager::registerAsPlanCalculatorProvider(
        [] { return DetailViewController::providedManagedObjectContexts(); });
}

}  // namespace skyvela
