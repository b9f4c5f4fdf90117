#pragma once
// The shadow layer: shown, and the height of the object whose shadow is measured (metres).
#include "map/layers/MapLayerState.h"

namespace skyvela {

class PlannerShadowLayerState : public MapLayerState {
public:
    static constexpr float kDefaultObjectHeight = 100.0f;

    PlannerShadowLayerState() = default;

    float objectHeight() const { return objectHeight_; }
    void setObjectHeight(float h) { objectHeight_ = h; }

    std::string classNameForCoder() const override { return "PlannerShadowLayerState"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    void initWithCoder(const platform::KeyedUnarchiver& coder) override;
    // "objectHeight" is the shortest decimal text of the float ("100.0"); left out when the
    // height is not finite.
    platform::Json toJson() const override;
    // A height text that is not wholly a finite decimal number is taken as absent; a height of 0
    // becomes the default.
    void loadFromJson(const platform::Json& json) override;
    bool isEqual(const MapLayerState& other) const override;
    std::shared_ptr<MapLayerState> copy() const override { return std::make_shared<PlannerShadowLayerState>(*this); }

    // Shortest text that reads back as the same float, with ".0" on whole numbers.
    static std::string floatText(float value);
    // The whole text as a finite decimal number (C format, no leading blanks); none otherwise.
    static std::optional<double> parseDecimal(const std::string& text);

private:
    float objectHeight_ = kDefaultObjectHeight;
};

}  // namespace skyvela
