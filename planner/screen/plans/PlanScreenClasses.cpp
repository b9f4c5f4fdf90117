#include "planner/screen/plans/PlanScreenClasses.h"

#include "planner/screen/plans/LoadLatLonViewController.h"
#include "planner/screen/plans/PlannerLoadViewController.h"
#include "planner/screen/plans/PlannerSaveViewController.h"
#include "planner/screen/plans/ProjectPlanningsViewController.h"
#include "shell/ScreenClasses.h"

namespace skyvela {

void registerPlanScreenClasses() {
    registerScreen<ProjectPlanningsViewController>();
    // The planner's menus, openable by name on their own (the planner presents them itself).
    registerScreen<PlannerLoadViewController>();
    registerScreen<PlannerSaveViewController>();
    registerScreen<LoadLatLonViewController>();
}

}  // namespace skyvela
