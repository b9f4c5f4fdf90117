#pragma once
// A map tool: the model object that holds the tool's state, reads and writes its settings and
// answers the planner's reports. Every tool owns a value bar and a transparent view over the map,
// both made once while the tool is created. Creation is two-phase: a subclass's constructor sets
// its own fields, then MapCalculator::make runs setUpCalculator, which asks the subclass's
// createCalculatorBar and createCalculatorView. Main thread only.
#include <memory>
#include <optional>

#include "planner/calculators/MapCalculatorBar.h"
#include "planner/calculators/MapCalculatorBarDelegate.h"
#include "planner/calculators/MapCalculatorManagerDelegate.h"
#include "planner/calculators/MapCalculatorView.h"
#include "map/layers/MapSettings.h"
#include "platform/foundation/Json.h"

namespace skyvela {

class MapPinView;
class MapView;

// A number of a plan's tool settings when it is finite and lies in [minimum, maximum]; absent
// otherwise (another kind, out of range), so the tool keeps its default. A plan is outside input:
// a value beyond what the tool can draw or compute never reaches it.
std::optional<double> planSettingInRange(const std::optional<platform::Json>& settings, const char* key, double minimum,
                                         double maximum);

// A plan's value as planSettingInRange reads it; else the tool's stored setting under storedKey when
// it is there and in the same range; else the value a fresh tool starts with. A plan that lacks a
// value, or holds one out of range, so opens as the tool would, never at a zero it cannot draw.
double planSettingOr(const std::optional<platform::Json>& settings, const char* key, double minimum, double maximum,
                     const char* storedKey, double freshDefault);

// The ranges the tools take from a plan.
struct PlanSettingRange {
    static constexpr double kMinFocalLength = 0.5, kMaxFocalLength = 5000;      // mm
    static constexpr double kMinTeleconverter = 0.1, kMaxTeleconverter = 10;
    static constexpr double kMinAzimuth = -360, kMaxAzimuth = 720;              // degrees
    static constexpr double kMinFocusDistance = 0, kMaxFocusDistance = 1e6;     // m
    static constexpr double kMinDroneAltitude = 0.1, kMaxDroneAltitude = 40000;  // m
    static constexpr double kMinAperture = 0.5, kMaxAperture = 256;             // f-number
};

class MapCalculator : public MapCalculatorBarDelegate, public std::enable_shared_from_this<MapCalculator> {
public:
    // Constructs the tool, then builds its bar and view.
    template <class T, class... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        std::shared_ptr<T> tool(new T(std::forward<Args>(args)...));
        tool->setUpCalculator();
        return tool;
    }
    ~MapCalculator() override;

    const std::shared_ptr<MapCalculatorBar>& mapCalculatorBar() const { return mapCalculatorBar_; }
    void setMapCalculatorBar(std::shared_ptr<MapCalculatorBar> bar) { mapCalculatorBar_ = std::move(bar); }
    const std::shared_ptr<MapCalculatorView>& mapCalculatorView() const { return mapCalculatorView_; }
    void setMapCalculatorView(std::shared_ptr<MapCalculatorView> view) { mapCalculatorView_ = std::move(view); }
    std::shared_ptr<MapCalculatorManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MapCalculatorManagerDelegate> d) { delegate_ = std::move(d); }

    // Whether the map may be tilted while the tool is active.
    virtual bool canTiltMap() { return false; }
    virtual std::shared_ptr<MapCalculatorBar> createCalculatorBar() { return nullptr; }
    virtual std::shared_ptr<MapCalculatorView> createCalculatorView() { return nullptr; }
    void didTapBarButton(MapCalculatorButton& button) override {}
    void didTapResultsButton(MapCalculatorResultsButton& button) override {}
    virtual MapCalculatorType type() const { return MapCalculatorType::None; }
    // The tool's own type was chosen again, with these settings (an object) or none.
    virtual void reload(const std::optional<platform::Json>& settings) {}
    // Passes the map to the tool's view (nothing without a view).
    virtual void mapDidMove(MapView* mapView);
    virtual void didMoveRedPin(MapPinView& pin) {}
    virtual void didMoveBlackPin(MapPinView& pin) {}
    virtual void didRemoveBlackPin() {}
    virtual void didChangeTime() {}
    virtual void didChangeDay() {}
    // The tool's settings as saved inside a plan: an object (empty for the base).
    virtual platform::Json toJson() { return platform::Json::object(); }
    // Writes the tool's state to its settings keys.
    virtual void saveDefaults() {}
    // The bar's button of that id, if any.
    std::shared_ptr<MapCalculatorButton> barButton(long id) const;

protected:
    MapCalculator() = default;
    void setUpCalculator();
    // Asks the host to show a screen from the bar's button of that id (a popover where it can).
    void presentFromBarButton(const std::shared_ptr<platform::ViewController>& vc, long buttonId);

private:
    std::shared_ptr<MapCalculatorBar> mapCalculatorBar_;
    std::shared_ptr<MapCalculatorView> mapCalculatorView_;
    std::weak_ptr<MapCalculatorManagerDelegate> delegate_;
};

}  // namespace skyvela
