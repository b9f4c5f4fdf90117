#pragma once
// The eclipse layer: shown, and the selected eclipse's name (none when no eclipse is chosen).
#include <optional>
#include <string>

#include "map/layers/MapLayerState.h"

namespace skyvela {

class EclipseMapLayerState : public MapLayerState {
public:
    EclipseMapLayerState() = default;

    const std::optional<std::string>& selectedEclipse() const { return selectedEclipse_; }
    void setSelectedEclipse(std::optional<std::string> name) { selectedEclipse_ = std::move(name); }

    std::string classNameForCoder() const override { return "EclipseMapLayerState"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    void initWithCoder(const platform::KeyedUnarchiver& coder) override;
    platform::Json toJson() const override;
    void loadFromJson(const platform::Json& json) override;
    bool isEqual(const MapLayerState& other) const override;
    std::shared_ptr<MapLayerState> copy() const override { return std::make_shared<EclipseMapLayerState>(*this); }

private:
    std::optional<std::string> selectedEclipse_;
};

}  // namespace skyvela
