#pragma once
// The planner model's report channel. Every method is optional: the defaults do nothing, and the
// manager sends a report only to a delegate that is still alive.
#include <cstdint>

namespace skyvela {

class PlannerManagerDelegate {
public:
    virtual ~PlannerManagerDelegate() = default;
    // A jump found its target: whole seconds since 2001-01-01 00:00 UTC, truncated toward zero.
    virtual void didJumpToTimeInterval(std::int64_t seconds) {}
    virtual void refreshRiseSetData() {}
    virtual void refreshCurrentPositionData() {}
    virtual void refreshMilkyWayVisibilityData() {}
    virtual void refreshObstacleData() {}
    virtual void refreshEclipseInfoData() {}
    virtual void didResetFindViews() {}
};

}  // namespace skyvela
