#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/geo/SkyvelaUserDefaults.h"
#include "map/layers/EclipseMapLayerState.h"
#include "map/layers/MapLayerState.h"
#include "map/layers/MeteorShowerMapLayerState.h"
#include "map/layers/PlannerBodyLayerState.h"
#include "map/layers/PlannerShadowLayerState.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/UserDefaults.h"

namespace skyvela {

// ---- MapLayerState --------------------------------------------------------------------------

std::optional<long> MapLayerState::jsonInteger(const platform::Json& json, const std::string& key) {
    const auto v = json.get(key);
    if (!v) return std::nullopt;
    if (v->isBool()) return *v->boolean() ? 1 : 0;
    if (!v->isNumber()) return std::nullopt;
    if (const auto i = v->integer()) {
        if (*i < std::numeric_limits<long>::min() || *i > std::numeric_limits<long>::max()) return std::nullopt;
        return static_cast<long>(*i);
    }
    // A fraction is cut toward zero, as a number object's integer value is.
    const double d = *v->number();
    if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18) return std::nullopt;
    return static_cast<long>(std::trunc(d));
}

std::optional<std::string> MapLayerState::jsonText(const platform::Json& json, const std::string& key) {
    const auto v = json.get(key);
    if (!v || !v->isString()) return std::nullopt;
    return v->string();
}

void MapLayerState::encodeWithCoder(platform::KeyedArchiver& coder) const { coder.encodeBool(isVisible_, "isVisible"); }

void MapLayerState::initWithCoder(const platform::KeyedUnarchiver& coder) { isVisible_ = coder.decodeBoolForKey("isVisible"); }

platform::Json MapLayerState::toJson() const {
    auto j = platform::Json::object();
    j.set("visible", isVisible_ ? 1 : 0);
    return j;
}

void MapLayerState::loadFromJson(const platform::Json& json) {
    const auto v = json.isObject() ? jsonInteger(json, "visible") : std::nullopt;
    isVisible_ = v && *v > 0;
}

bool MapLayerState::isEqual(const MapLayerState& other) const {
    return typeid(other) == typeid(*this) && other.isVisible_ == isVisible_;
}

// ---- PlannerBodyLayerState --------------------------------------------------------------------

std::string PlannerBodyLayerModeTitle(PlannerBodyLayerMode mode) {
    switch (mode) {
    case PlannerBodyLayerMode::Standard: return platform::localizedString("layer_mode_standard", "Ephemeris");
    case PlannerBodyLayerMode::Path: return platform::localizedString("layer_mode_path", "Ephemeris");
    default: return platform::localizedString("layer_mode_light_direction", "Ephemeris");
    }
}

PlannerBodyLayerMode PlannerBodyLayerState::modeFromRaw(long raw) {
    return raw >= 0 && raw <= 2 ? static_cast<PlannerBodyLayerMode>(raw) : PlannerBodyLayerMode::Standard;
}

PlannerBodyLayerState PlannerBodyLayerState::initWithStateValue(long value) {
    PlannerBodyLayerState s;
    s.setIsVisible((value & 1) != 0);
    s.mode_ = modeFromRaw((value >> 1) & 7);
    s.showAngularDiameter_ = (value & 16) != 0;
    return s;
}

long PlannerBodyLayerState::stateValue() const {
    return (showAngularDiameter_ ? 16 : 0) | ((static_cast<long>(mode_) & 7) << 1) | (isVisible() ? 1 : 0);
}

void PlannerBodyLayerState::encodeWithCoder(platform::KeyedArchiver& coder) const {
    MapLayerState::encodeWithCoder(coder);
    coder.encodeInteger(static_cast<long>(mode_), "layerMode");
    coder.encodeBool(showAngularDiameter_, "showAngularDiameter");
}

void PlannerBodyLayerState::initWithCoder(const platform::KeyedUnarchiver& coder) {
    MapLayerState::initWithCoder(coder);
    mode_ = modeFromRaw(coder.decodeIntegerForKey("layerMode"));
    showAngularDiameter_ = coder.decodeBoolForKey("showAngularDiameter");
}

platform::Json PlannerBodyLayerState::toJson() const {
    auto j = MapLayerState::toJson();
    j.set("mode", static_cast<long>(mode_));
    j.set("angularDiameter", showAngularDiameter_ ? 1 : 0);
    return j;
}

void PlannerBodyLayerState::loadFromJson(const platform::Json& json) {
    MapLayerState::loadFromJson(json);
    if (!json.isObject()) {
        showAngularDiameter_ = false;
        return;
    }
    if (const auto m = jsonInteger(json, "mode")) mode_ = modeFromRaw(*m);
    const auto d = jsonInteger(json, "angularDiameter");
    showAngularDiameter_ = d && *d > 0;
}

bool PlannerBodyLayerState::isEqual(const MapLayerState& other) const {
    if (!MapLayerState::isEqual(other)) return false;
    const auto& o = static_cast<const PlannerBodyLayerState&>(other);
    return o.mode_ == mode_ && o.showAngularDiameter_ == showAngularDiameter_;
}

// ---- PlannerShadowLayerState ------------------------------------------------------------------

std::string PlannerShadowLayerState::floatText(float value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    std::string s(buf, r.ptr);
    if (std::isfinite(value) && s.find_first_of(".en") == std::string::npos) s += ".0";
    return s;
}

std::optional<double> PlannerShadowLayerState::parseDecimal(const std::string& text) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
    // Decimal digits, sign, point and exponent only: no hexadecimal, "inf" or "nan".
    if (text.find_first_not_of("0123456789+-.eE") != std::string::npos) return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

void PlannerShadowLayerState::encodeWithCoder(platform::KeyedArchiver& coder) const {
    MapLayerState::encodeWithCoder(coder);
    coder.encodeFloat(objectHeight_, "objectHeight");
}

void PlannerShadowLayerState::initWithCoder(const platform::KeyedUnarchiver& coder) {
    MapLayerState::initWithCoder(coder);
    objectHeight_ = coder.decodeFloatForKey("objectHeight");
}

platform::Json PlannerShadowLayerState::toJson() const {
    auto j = MapLayerState::toJson();
    if (std::isfinite(objectHeight_)) j.set("objectHeight", floatText(objectHeight_));
    return j;
}

void PlannerShadowLayerState::loadFromJson(const platform::Json& json) {
    MapLayerState::loadFromJson(json);
    if (json.isObject()) {
        if (const auto t = jsonText(json, "objectHeight")) {
            if (const auto v = parseDecimal(*t)) {
                const float f = static_cast<float>(*v);
                if (std::isfinite(f)) objectHeight_ = f;
            }
        }
    }
    if (objectHeight_ == 0.0f) objectHeight_ = kDefaultObjectHeight;
}

bool PlannerShadowLayerState::isEqual(const MapLayerState& other) const {
    return MapLayerState::isEqual(other) && static_cast<const PlannerShadowLayerState&>(other).objectHeight_ == objectHeight_;
}

// ---- EclipseMapLayerState -----------------------------------------------------------------------

void EclipseMapLayerState::encodeWithCoder(platform::KeyedArchiver& coder) const {
    MapLayerState::encodeWithCoder(coder);
    if (selectedEclipse_) coder.encodeString(*selectedEclipse_, "eclipseName");
}

void EclipseMapLayerState::initWithCoder(const platform::KeyedUnarchiver& coder) {
    MapLayerState::initWithCoder(coder);
    selectedEclipse_ = coder.decodeStringForKey("eclipseName");
}

platform::Json EclipseMapLayerState::toJson() const {
    auto j = MapLayerState::toJson();
    if (selectedEclipse_) j.set("eclipseName", *selectedEclipse_);
    return j;
}

void EclipseMapLayerState::loadFromJson(const platform::Json& json) {
    MapLayerState::loadFromJson(json);
    if (json.isObject() && json.contains("eclipseName")) selectedEclipse_ = jsonText(json, "eclipseName");
}

bool EclipseMapLayerState::isEqual(const MapLayerState& other) const {
    return MapLayerState::isEqual(other) &&
           static_cast<const EclipseMapLayerState&>(other).selectedEclipse_ == selectedEclipse_;
}

// ---- MeteorShowerMapLayerState ------------------------------------------------------------------

MeteorShowerMapLayerState::MeteorShowerMapLayerState() {
    auto date = platform::Date::now();
    if (const auto stored = skyvelaUserDefaults().objectForKey("planner_date")) {
        if (const auto d = stored->dateValue()) date = *d;
    }
    selectedYear_ = platform::Calendar::currentCalendar().component(platform::CalendarUnit::Year, date);
}

std::optional<std::string> MeteorShowerMapLayerState::title() const {
    if (selectedMeteorShowerId_ == -1 || !selectedMeteorShowerName_) return std::nullopt;
    return platform::localizedString(*selectedMeteorShowerName_, "NightSky") + " - " + std::to_string(selectedYear_);
}

void MeteorShowerMapLayerState::encodeWithCoder(platform::KeyedArchiver& coder) const {
    MapLayerState::encodeWithCoder(coder);
    coder.encodeInt32(static_cast<std::int32_t>(selectedMeteorShowerId_), "meteorShowerId");
    if (selectedMeteorShowerName_) coder.encodeString(*selectedMeteorShowerName_, "meteorShowerName");
    coder.encodeInt32(static_cast<std::int32_t>(selectedYear_), "selectedYear");
}

void MeteorShowerMapLayerState::initWithCoder(const platform::KeyedUnarchiver& coder) {
    MapLayerState::initWithCoder(coder);
    selectedMeteorShowerId_ = coder.decodeInt32ForKey("meteorShowerId");
    selectedMeteorShowerName_ = coder.decodeStringForKey("meteorShowerName");
    selectedYear_ = coder.decodeInt32ForKey("selectedYear");
}

platform::Json MeteorShowerMapLayerState::toJson() const {
    auto j = MapLayerState::toJson();
    j.set("meteorShowerId", selectedMeteorShowerId_);
    if (selectedMeteorShowerName_) j.set("meteorShowerName", *selectedMeteorShowerName_);
    j.set("selectedYear", selectedYear_);
    return j;
}

void MeteorShowerMapLayerState::loadFromJson(const platform::Json& json) {
    MapLayerState::loadFromJson(json);
    if (!json.isObject()) return;
    if (const auto id = jsonInteger(json, "meteorShowerId")) selectedMeteorShowerId_ = *id;
    if (json.contains("meteorShowerName")) selectedMeteorShowerName_ = jsonText(json, "meteorShowerName");
    if (const auto y = jsonInteger(json, "selectedYear")) selectedYear_ = *y;
}

bool MeteorShowerMapLayerState::isEqual(const MapLayerState& other) const {
    if (!MapLayerState::isEqual(other)) return false;
    const auto& o = static_cast<const MeteorShowerMapLayerState&>(other);
    return o.selectedMeteorShowerId_ == selectedMeteorShowerId_ && o.selectedYear_ == selectedYear_;
}

}  // namespace skyvela
