#include "planner/screen/plans/PlanScreenClasses.h"

#include "planner/screen/plans/ProjectPlanningsViewController.h"
#include "shell/ScreenClasses.h"

namespace skyvela {

void registerPlanScreenClasses() { registerScreen<ProjectPlanningsViewController>(); }

}  // namespace skyvela
