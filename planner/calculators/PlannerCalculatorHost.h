#pragma once
// What the map tools need of the planner's root view (PlannerView implements it): it places a
// tool's bar and view over the map, removes them again, and tells whether the map is expanded.
#include <memory>

namespace skyvela {

class MapCalculator;

class PlannerCalculatorHost {
public:
    virtual ~PlannerCalculatorHost() = default;
    // Adds the tool's bar and view (none: nothing to add).
    virtual void addCalculatorViews(const std::shared_ptr<MapCalculator>& calculator) = 0;
    // Removes the bar and view of the tool added last.
    virtual void removeCurrentCalculator() = 0;
    virtual bool isMapExpanded() const = 0;
};

}  // namespace skyvela
