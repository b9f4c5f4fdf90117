#pragma once
// The sun or moon layer: shown, its mode (standard, path, light direction) and whether the
// body's apparent diameter is drawn. Packed: bit 0 visible, bits 1-3 the mode, bit 4 the
// diameter; a mode above 2 reads as standard.
#include <string>

#include "map/layers/MapLayerState.h"

namespace skyvela {

enum class PlannerBodyLayerMode : long {
    Standard = 0,
    Path = 1,
    LightDirection = 2,
};

// Localized name of a mode ("Ephemeris" table); any value above 1 is light direction.
std::string PlannerBodyLayerModeTitle(PlannerBodyLayerMode mode);

class PlannerBodyLayerState : public MapLayerState {
public:
    PlannerBodyLayerState() = default;
    static PlannerBodyLayerState initWithStateValue(long value);

    PlannerBodyLayerMode mode() const { return mode_; }
    void setMode(PlannerBodyLayerMode m) { mode_ = m; }
    bool showAngularDiameter() const { return showAngularDiameter_; }
    void setShowAngularDiameter(bool v) { showAngularDiameter_ = v; }

    long stateValue() const override;
    std::string classNameForCoder() const override { return "PlannerBodyLayerState"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    void initWithCoder(const platform::KeyedUnarchiver& coder) override;
    platform::Json toJson() const override;
    void loadFromJson(const platform::Json& json) override;
    bool isEqual(const MapLayerState& other) const override;
    std::shared_ptr<MapLayerState> copy() const override { return std::make_shared<PlannerBodyLayerState>(*this); }

    // A raw mode as a mode: 0-2 as they are, anything else standard.
    static PlannerBodyLayerMode modeFromRaw(long raw);

private:
    PlannerBodyLayerMode mode_ = PlannerBodyLayerMode::Standard;
    bool showAngularDiameter_ = false;
};

}  // namespace skyvela
