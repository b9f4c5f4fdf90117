#pragma once
// The state of one planner map layer (shown or not) and its three storage forms: a packed
// integer (bit 0 visible), a keyed archive and a JSON dictionary. The sun, moon, shadow, eclipse
// and meteor-shower layers carry more fields in their subclasses. Plain data, main thread only.
//
// JSON readers take a value of the wrong kind (a text where a number belongs, a number where a
// text belongs) as absent, so an imported plan can never make them fail.
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Coding.h"
#include "platform/foundation/Json.h"

namespace platform {
class KeyedArchiver;
class KeyedUnarchiver;
}  // namespace platform

namespace skyvela {

class MapLayerState : public platform::Coding {
public:
    MapLayerState() = default;
    ~MapLayerState() override = default;

    bool isVisible() const { return isVisible_; }
    void setIsVisible(bool v) { isVisible_ = v; }

    // The packed integer: bit 0 visible.
    virtual long stateValue() const { return isVisible_ ? 1 : 0; }

    std::string classNameForCoder() const override { return "MapLayerState"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    // Reads every field from its key (a missing key reads NO, 0 or none).
    virtual void initWithCoder(const platform::KeyedUnarchiver& coder);

    virtual platform::Json toJson() const;
    // Runs the base's reading first; absent keys are described per class.
    virtual void loadFromJson(const platform::Json& json);

    // Field-wise equality with a state of the same class.
    virtual bool isEqual(const MapLayerState& other) const;
    virtual std::shared_ptr<MapLayerState> copy() const { return std::make_shared<MapLayerState>(*this); }

    // JSON helpers shared by the subclasses: a number (or boolean) value as an integer, a text
    // value as text; none for an absent key or a value of another kind.
    static std::optional<long> jsonInteger(const platform::Json& json, const std::string& key);
    static std::optional<std::string> jsonText(const platform::Json& json, const std::string& key);

private:
    bool isVisible_ = true;
};

}  // namespace skyvela
