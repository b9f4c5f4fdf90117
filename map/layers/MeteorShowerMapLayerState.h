#pragma once
// The meteor-shower layer: shown, the selected shower (id, -1 for none, and name) and the year of
// its activity. Two states are equal when visibility, id and year agree (the name is a label).
#include <optional>
#include <string>

#include "map/layers/MapLayerState.h"

namespace skyvela {

class MeteorShowerMapLayerState : public MapLayerState {
public:
    // The year of "planner_date" in the app-group settings when that is a date, else this year.
    MeteorShowerMapLayerState();

    long selectedMeteorShowerId() const { return selectedMeteorShowerId_; }
    void setSelectedMeteorShowerId(long id) { selectedMeteorShowerId_ = id; }
    const std::optional<std::string>& selectedMeteorShowerName() const { return selectedMeteorShowerName_; }
    void setSelectedMeteorShowerName(std::optional<std::string> n) { selectedMeteorShowerName_ = std::move(n); }
    long selectedYear() const { return selectedYear_; }
    void setSelectedYear(long y) { selectedYear_ = y; }

    // The name translated ("NightSky" table), " - " and the year; none without a shower.
    std::optional<std::string> title() const;

    std::string classNameForCoder() const override { return "MeteorShowerMapLayerState"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    void initWithCoder(const platform::KeyedUnarchiver& coder) override;
    platform::Json toJson() const override;
    void loadFromJson(const platform::Json& json) override;
    bool isEqual(const MapLayerState& other) const override;
    std::shared_ptr<MapLayerState> copy() const override { return std::make_shared<MeteorShowerMapLayerState>(*this); }

private:
    long selectedMeteorShowerId_ = -1;
    std::optional<std::string> selectedMeteorShowerName_;
    long selectedYear_ = 0;
};

}  // namespace skyvela
