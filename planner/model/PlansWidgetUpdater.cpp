/*
 * Reloads the widget timelines whose kind is kPlansWidgetTimelineKind, through the shared system
 * services.
 */
#include "planner/model/PlansWidgetUpdater.h"

#include "platform/services/SystemServices.h"

namespace skyvela {

void PlansWidgetUpdater::updatePlansWidget() { platform::SystemServices::shared().reloadTimelinesOfKind(kPlansWidgetTimelineKind); }

}  // namespace skyvela
