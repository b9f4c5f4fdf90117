#pragma once
// What the map tools need of the planner's root view: it places a tool's bar and view over the
// map, removes them again, and tells whether the map is shown expanded.
#include <memory>

namespace skyvela {

class MapCalculator;

class PlannerView {
public:
    virtual ~PlannerView() = default;
    // Adds the tool's bar and view (none: nothing to add).
    virtual void addCalculatorViews(const std::shared_ptr<MapCalculator>& calculator) = 0;
    // Removes the bar and view of the tool added last.
    virtual void removeCurrentCalculator() = 0;
    virtual bool isMapExpanded() const = 0;
};

}  // namespace skyvela
