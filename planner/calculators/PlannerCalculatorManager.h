#pragma once
// Owns the planner's one active map tool: makes the tool of a chosen type, reloads it when the same
// type is chosen again, removes it with its bar and view when another is chosen, passes the map
// and pin reports on, and writes and reads the tool's "calculator" entry of a plan's map settings.
// The planner screen keeps one for its lifetime; the saved plan makes a view-less one to write the
// entry of the current settings. Main thread only.
#include <functional>
#include <memory>
#include <optional>

#include "planner/calculators/MapCalculator.h"
#include "planner/calculators/MapCalculatorManagerDelegate.h"
#include "planner/calculators/PlannerCalculatorHost.h"
#include "platform/foundation/Json.h"

namespace skyvela {

class MapPinView;
class MapView;
class PlannerManagerSwiftStub;
class SVManagedObjectContexts;

class PlannerCalculatorManager : public std::enable_shared_from_this<PlannerCalculatorManager> {
public:
    // Each argument may be none.
    static std::shared_ptr<PlannerCalculatorManager> initWithPlannerView(
        std::weak_ptr<PlannerCalculatorHost> plannerView, std::shared_ptr<MapView> mapView,
        std::shared_ptr<PlannerManagerSwiftStub> plannerManager,
        std::shared_ptr<const SVManagedObjectContexts> managedObjectContexts);

    const std::shared_ptr<MapCalculator>& currentCalculator() const { return currentCalculator_; }
    void setCurrentCalculator(std::shared_ptr<MapCalculator> c) { currentCalculator_ = std::move(c); }
    const std::shared_ptr<PlannerManagerSwiftStub>& plannerManager() const { return plannerManager_; }
    std::shared_ptr<PlannerCalculatorHost> plannerView() const { return plannerView_.lock(); }
    const std::shared_ptr<MapView>& mapView() const { return mapView_; }
    const std::shared_ptr<const SVManagedObjectContexts>& managedObjectContexts() const { return contexts_; }
    std::shared_ptr<MapCalculatorManagerDelegate> delegate() const { return delegate_.lock(); }
    // Reaches a tool only when it is installed next.
    void setDelegate(std::weak_ptr<MapCalculatorManagerDelegate> d) { delegate_ = std::move(d); }

    // Installs the tool of a raw type (0 or anything outside 1 to 4: no tool) with its settings.
    void updateCurrentCalculatorWithCalculatorType(long type, const std::optional<platform::Json>& settings);
    std::shared_ptr<MapCalculator> makeCalculator(long type, const std::optional<platform::Json>& settings);

    void mapDidMove(MapView* mapView);
    void didMoveRedPin(MapPinView& pin);
    void didMoveBlackPin(MapPinView& pin);
    void didRemoveBlackPin();
    void saveDefaults();

    // {"calculator": {"type", "settings"}}, or none (no tool, or the sun and moon tool).
    std::optional<platform::Json> toJson();
    // Replaces the active tool by the plan's (the inner "calculator" object, or none).
    void loadFromJson(const std::optional<platform::Json>& calculator);

    // Tools register how they are made, by type (the tools of this library register themselves).
    using Factory = std::function<std::shared_ptr<MapCalculator>(PlannerCalculatorManager& manager,
                                                                 const std::optional<platform::Json>& settings)>;
    static void registerCalculatorFactory(MapCalculatorType type, Factory factory);

    // Lets a saved plan write the active tool's entry: a view-less manager per call, with the
    // contexts that `contexts` gives at that moment.
    static void registerAsPlanCalculatorProvider(
        std::function<std::shared_ptr<const SVManagedObjectContexts>()> contexts);

private:
    PlannerCalculatorManager() = default;
    void removeCurrent();
    void installTool();

    std::shared_ptr<MapCalculator> currentCalculator_;
    std::shared_ptr<PlannerManagerSwiftStub> plannerManager_;
    std::weak_ptr<PlannerCalculatorHost> plannerView_;
    std::shared_ptr<MapView> mapView_;
    std::shared_ptr<const SVManagedObjectContexts> contexts_;
    std::weak_ptr<MapCalculatorManagerDelegate> delegate_;
};

}  // namespace skyvela
