#pragma once
// Registers the planner's screens by class name, installs its eclipse layers and gives the plan
// map its model (the planner's).
namespace skyvela {
void registerPlannerScreenClasses();
}
