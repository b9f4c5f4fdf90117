/*
 * Registers two callables instead of finished objects: one creates a demo screen on each call, the
 * other looks up the managed object contexts at the moment it is called.
 */
#include "planner/calculators/MapCalculatorClasses.h"

#include "planner/calculators/MapCalculatorDemoViewController.h"
#include "planner/calculators/PlannerCalculatorManager.h"
#include "ui/DetailViewController.h"

namespace skyvela {

void registerMapCalculatorClasses() {
    DetailViewController::registerControllerClass(MapCalculatorDemoViewController::kClassName,
                                                  [] { return MapCalculatorDemoViewController::create(); });
    PlannerCalculatorManager::registerAsPlanCalculatorProvider(
        [] { return DetailViewController::providedManagedObjectContexts(); });
}

}  // namespace skyvela
