#pragma once
// What the planner's map shows apart from its pins and moment: the planner mode (camera or
// drone), the map type, the current map tool and the seven layer states. Read from the planner's
// settings keys at creation and written back by the update operations while updateDefaults is
// set; copied through a keyed archive; stored in saved plans as JSON. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "map/layers/EclipseMapLayerState.h"
#include "map/layers/MapCalculatorType.h"
#include "map/layers/MapLayerState.h"
#include "map/layers/MeteorShowerMapLayerState.h"
#include "map/layers/PlannerBodyLayerState.h"
#include "map/layers/PlannerShadowLayerState.h"
#include "platform/foundation/Coding.h"
#include "platform/foundation/Json.h"

namespace platform {
class UserDefaults;
class KeyedUnarchiver;
}  // namespace platform

#include "map/layers/MapTypeKey.h"

namespace skyvela {

inline constexpr const char* kUserDefaultsPlannerMode = "planner_planner_mode";
inline constexpr const char* kUserDefaultsPlannerCalculator = "planner_planner_calculator";
inline constexpr const char* kUserDefaultsPlannerSunLayerState = "planner_sunLayerState";
inline constexpr const char* kUserDefaultsPlannerMoonLayerState = "planner_moonLayerState";
inline constexpr const char* kUserDefaultsPlannerMilkyWayLayerState = "planner_milkyWayLayerState";
inline constexpr const char* kUserDefaultsPlannerShadowsToggle = "planner_shadowsToggle";
inline constexpr const char* kUserDefaultsPlannerShadowObjectHeight = "planner_shadowObjectHeight";
inline constexpr const char* kUserDefaultsPlannerTwilightsToggle = "planner_twilightsToggle";
inline constexpr const char* kUserDefaultsPlannerEclipseToggle = "planner_eclipseToggle";
inline constexpr const char* kUserDefaultsPlannerEclipseName = "planner_eclipseName";
inline constexpr const char* kUserDefaultsPlannerMeteorShowerToggle = "planner_meteorShowerToggle";
inline constexpr const char* kUserDefaultsPlannerMeteorShowerId = "planner_meteorShowerId";
inline constexpr const char* kUserDefaultsPlannerMeteorShowerName = "planner_meteorShowerName";
inline constexpr const char* kUserDefaultsPlannerSunMoonToggle = "planner_sunMoonToggle";
inline constexpr const char* kUserDefaultsPlannerMilkyWayToggle = "planner_milkyWayToggle";

// 0 camera, 1 drone.
enum class PlannerMode : long { Camera = 0, Drone = 1 };


class MapSettings : public platform::Coding {
public:
    // From the settings store (the app-group suite unless another is given).
    MapSettings();
    explicit MapSettings(platform::UserDefaults& store);
    // Keyed decoding: creation defaults, then the archive's values (the store is not read).
    static std::shared_ptr<MapSettings> createWithCoder(const platform::KeyedUnarchiver& coder);
    std::shared_ptr<MapSettings> makeCopy() const;

    std::string classNameForCoder() const override { return "MapSettings"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;

    PlannerMode plannerMode() const { return plannerMode_; }
    void setPlannerMode(PlannerMode m) { plannerMode_ = m; }
    long mapType() const { return mapType_; }
    void setMapType(long t) { mapType_ = t; }
    // The effective tool: drone footprint in drone mode, else the stored tool with a stored drone
    // footprint read as none.
    MapCalculatorType currentMapTool() const;
    void setCurrentMapTool(MapCalculatorType t) { currentMapTool_ = t; }
    bool updateDefaults() const { return updateDefaults_; }
    void setUpdateDefaults(bool v) { updateDefaults_ = v; }

    const std::shared_ptr<PlannerBodyLayerState>& sunLayer() const { return sunLayer_; }
    const std::shared_ptr<PlannerBodyLayerState>& moonLayer() const { return moonLayer_; }
    const std::shared_ptr<MapLayerState>& milkyWayLayer() const { return milkyWayLayer_; }
    const std::shared_ptr<PlannerShadowLayerState>& shadowLayer() const { return shadowLayer_; }
    const std::shared_ptr<MapLayerState>& twilightsLayer() const { return twilightsLayer_; }
    const std::shared_ptr<EclipseMapLayerState>& eclipseLayer() const { return eclipseLayer_; }
    const std::shared_ptr<MeteorShowerMapLayerState>& meteorShowerLayer() const { return meteorShowerLayer_; }
    void setSunLayer(std::shared_ptr<PlannerBodyLayerState> l) { sunLayer_ = std::move(l); }
    void setMoonLayer(std::shared_ptr<PlannerBodyLayerState> l) { moonLayer_ = std::move(l); }
    void setMilkyWayLayer(std::shared_ptr<MapLayerState> l) { milkyWayLayer_ = std::move(l); }
    void setShadowLayer(std::shared_ptr<PlannerShadowLayerState> l) { shadowLayer_ = std::move(l); }
    void setTwilightsLayer(std::shared_ptr<MapLayerState> l) { twilightsLayer_ = std::move(l); }
    void setEclipseLayer(std::shared_ptr<EclipseMapLayerState> l) { eclipseLayer_ = std::move(l); }
    void setMeteorShowerLayer(std::shared_ptr<MeteorShowerMapLayerState> l) { meteorShowerLayer_ = std::move(l); }

    // Visibility helpers for readers: an absent layer counts as hidden.
    bool isSunVisible() const { return sunLayer_ && sunLayer_->isVisible(); }
    bool isMoonVisible() const { return moonLayer_ && moonLayer_->isVisible(); }
    bool isMilkyWayVisible() const { return milkyWayLayer_ && milkyWayLayer_->isVisible(); }
    bool isShadowVisible() const { return shadowLayer_ && shadowLayer_->isVisible(); }
    bool isTwilightsVisible() const { return twilightsLayer_ && twilightsLayer_->isVisible(); }
    bool isEclipseVisible() const { return eclipseLayer_ && eclipseLayer_->isVisible(); }
    bool isMeteorShowerVisible() const { return meteorShowerLayer_ && meteorShowerLayer_->isVisible(); }

    // Copy into the existing objects; write the keys while updateDefaults is set.
    void updatePlannerMode(PlannerMode m);
    void updateMapCalculator(MapCalculatorType t);
    void updateSunLayer(const PlannerBodyLayerState& l);
    void updateMoonLayer(const PlannerBodyLayerState& l);
    void updateMilkyWayLayer(const MapLayerState& l);
    void updateShadowLayer(const PlannerShadowLayerState& l);
    void updateObjectHeight(float h);
    void updateTwilightsLayer(const MapLayerState& l);
    void updateEclipseLayer(const EclipseMapLayerState& l);
    void updateMeteorShowerlayer(const MeteorShowerMapLayerState& l);
    void toggleSunMoonVisibility();
    void toggleMilkyWayVisibility();
    void toggleShadowVisibility();
    void toggleTwilightsVisibility();
    void setEclipseVisibility(bool v);
    void toggleEclipseVisibility();
    void setMeteorShowerVisibility(bool v);

    // {"plannerMode", "mapCalculator", "layers": {...}}: plain JSON values.
    platform::Json toJson() const;
    // Overwrites what the text names; text that is not a JSON object changes nothing.
    void loadFromJson(const std::string& text);
    void loadFromJsonObject(const platform::Json& json);
    // First-start mode, tool and layers, written to the store (always).
    void resetLayerDefaults();
    // The same values in this object only (a copy being edited); the shadow height is kept.
    void resetLayerValues();

private:
    struct NoStore {};
    explicit MapSettings(NoStore);
    void loadFromDefaults();
    void migrateLegacyToggles();
    void write(const std::function<void(platform::UserDefaults&)>& f);

    PlannerMode plannerMode_ = PlannerMode::Camera;
    long mapType_ = 9;
    MapCalculatorType currentMapTool_ = MapCalculatorType::None;
    std::shared_ptr<PlannerBodyLayerState> sunLayer_, moonLayer_;
    std::shared_ptr<MapLayerState> milkyWayLayer_;
    std::shared_ptr<PlannerShadowLayerState> shadowLayer_;
    std::shared_ptr<MapLayerState> twilightsLayer_;
    std::shared_ptr<EclipseMapLayerState> eclipseLayer_;
    std::shared_ptr<MeteorShowerMapLayerState> meteorShowerLayer_;
    bool updateDefaults_ = true;
    platform::UserDefaults* store_;
};

}  // namespace skyvela
