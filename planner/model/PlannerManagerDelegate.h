#pragma once
// The report channel lives beside the map-side view of the model so the map screens can answer it.
#include "map/planner/PlannerManagerDelegate.h"
