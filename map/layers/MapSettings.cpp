/*
 * Holds the planner's display state in memory and moves it between three outer forms: keys in a
 * settings store, a keyed archive, and JSON. Normal creation reads the store, after converting old
 * toggle keys or writing first-start values where the layer keys are missing; decoding and copying
 * start from an object filled without reading it. The update and toggle operations change the held
 * state first and then send their key writes through one gate, which drops them while store
 * updating is off. Layer pointers can be null after decoding, so the code that uses them tests for
 * that. Loading JSON changes memory only, not the store.
 */
#include "map/layers/MapSettings.h"

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/UserDefaults.h"

namespace skyvela {

namespace {

// Stored and archived numbers may hold anything, so the range is checked before the cast: 3 is
// cast as it is, while -1 or 5 becomes None.
MapCalculatorType toolFromRaw(long raw) {
    return raw >= 0 && raw <= 4 ? static_cast<MapCalculatorType>(raw) : MapCalculatorType::None;
}

// Gives null when the archive has no object under the key, so a layer that was null at encoding is
// null again after decoding, not a fresh default layer.
template <class T>
std::shared_ptr<T> decodeLayer(const platform::KeyedUnarchiver& coder, const std::string& key, const std::string& cls) {
    const auto nested = coder.decodeObjectForKey(key, cls);
    if (!nested) return nullptr;
    auto layer = std::make_shared<T>();
    layer->initWithCoder(*nested);
    return layer;
}

}  // namespace

MapSettings::MapSettings() : MapSettings(skyvelaUserDefaults()) {}

// The store is kept as a plain pointer and not owned, so it must outlive this object.
MapSettings::MapSettings(platform::UserDefaults& store) : store_(&store) { loadFromDefaults(); }

// Reads nothing and leaves every layer pointer null; createWithCoder fills the fields afterwards.
// The store pointer is still set, because later updates write through it.
MapSettings::MapSettings(NoStore) : store_(&skyvelaUserDefaults()) {}

// The planner mode decides first, so the tool held in currentMapTool_ survives a stay in drone
// mode. With Fov held, drone mode reports Drone, and going back to camera mode reports Fov again.
MapCalculatorType MapSettings::currentMapTool() const {
    if (plannerMode_ == PlannerMode::Drone) return MapCalculatorType::Drone;
    return currentMapTool_ == MapCalculatorType::Drone ? MapCalculatorType::None : currentMapTool_;
}

// The gate for the key writes of the update, toggle and visibility operations. The function runs
// before this returns, so callers can capture their arguments by reference.
void MapSettings::write(const std::function<void(platform::UserDefaults&)>& f) {
    if (!updateDefaults_) return;
    f(*store_);
    store_->synchronize();
}

void MapSettings::loadFromDefaults() {
    auto& d = *store_;
    const long mode = d.integerForKey(kUserDefaultsPlannerMode);
    // Any stored number other than 1 reads as camera mode.
    plannerMode_ = mode == 1 ? PlannerMode::Drone : PlannerMode::Camera;
    mapType_ = d.integerForKey(kUserDefaultsMapType);
    currentMapTool_ = toolFromRaw(d.integerForKey(kUserDefaultsPlannerCalculator));
    // The old combined toggle is tested first: while it exists, its values win over the newer
    // layer keys. Migration removes it, so the next load takes the other branch.
    if (d.objectForKey(kUserDefaultsPlannerSunMoonToggle)) {
        migrateLegacyToggles();
    } else {
        // A missing sun key marks a first start. The reset has to run before the reads below,
        // since it writes the very keys they load, including the twilights toggle further down.
        if (!d.objectForKey(kUserDefaultsPlannerSunLayerState)) resetLayerDefaults();
        sunLayer_ = std::make_shared<PlannerBodyLayerState>(
            PlannerBodyLayerState::initWithStateValue(d.integerForKey(kUserDefaultsPlannerSunLayerState)));
        moonLayer_ = std::make_shared<PlannerBodyLayerState>(
            PlannerBodyLayerState::initWithStateValue(d.integerForKey(kUserDefaultsPlannerMoonLayerState)));
        milkyWayLayer_ = std::make_shared<MapLayerState>();
        // The lowest bit of the stored state value carries visibility, so 1 and 3 both mean
        // visible and 2 means hidden.
        milkyWayLayer_->setIsVisible((d.integerForKey(kUserDefaultsPlannerMilkyWayLayerState) & 1) != 0);
    }
    shadowLayer_ = std::make_shared<PlannerShadowLayerState>();
    shadowLayer_->setIsVisible(d.integerForKey(kUserDefaultsPlannerShadowsToggle) > 0);
    const float h = d.floatForKey(kUserDefaultsPlannerShadowObjectHeight);
    // A height of 0 counts as not stored and is replaced by the default.
    shadowLayer_->setObjectHeight(h == 0.0f ? PlannerShadowLayerState::kDefaultObjectHeight : h);
    twilightsLayer_ = std::make_shared<MapLayerState>();
    twilightsLayer_->setIsVisible(d.integerForKey(kUserDefaultsPlannerTwilightsToggle) > 0);
    eclipseLayer_ = std::make_shared<EclipseMapLayerState>();
    eclipseLayer_->setIsVisible(d.integerForKey(kUserDefaultsPlannerEclipseToggle) > 0);
    eclipseLayer_->setSelectedEclipse(d.stringForKey(kUserDefaultsPlannerEclipseName));
    meteorShowerLayer_ = std::make_shared<MeteorShowerMapLayerState>();
    meteorShowerLayer_->setIsVisible(d.integerForKey(kUserDefaultsPlannerMeteorShowerToggle) > 0);
    // An absent id is no shower (0 may name one).
    meteorShowerLayer_->setSelectedMeteorShowerId(
        d.objectForKey(kUserDefaultsPlannerMeteorShowerId) ? d.integerForKey(kUserDefaultsPlannerMeteorShowerId) : -1);
    meteorShowerLayer_->setSelectedMeteorShowerName(d.stringForKey(kUserDefaultsPlannerMeteorShowerName));
}

// Turns two old toggles into three separate layer states and stores them. The sun and moon toggle
// means 0 both, 1 sun only, 2 moon only, anything else neither. For example, sun and moon 1 with
// Milky Way 1 gives sun and Milky Way visible and the moon hidden.
void MapSettings::migrateLegacyToggles() {
    auto& d = *store_;
    const long s = d.integerForKey(kUserDefaultsPlannerSunMoonToggle);
    const long m = d.integerForKey(kUserDefaultsPlannerMilkyWayToggle);
    bool sun = s == 0 || s == 1, moon = s == 0 || s == 2;
    const bool milkyWay = m == 1 || m == 2;
    // Value 2 means the Milky Way alone, so it overrides whatever the sun and moon toggle asked
    // for.
    if (m == 2) sun = moon = false;
    sunLayer_ = std::make_shared<PlannerBodyLayerState>();
    sunLayer_->setIsVisible(sun);
    moonLayer_ = std::make_shared<PlannerBodyLayerState>();
    moonLayer_->setIsVisible(moon);
    milkyWayLayer_ = std::make_shared<MapLayerState>();
    milkyWayLayer_->setIsVisible(milkyWay);
    // The new keys are written before the old ones are removed. These writes go straight to the
    // store, whatever the updateDefaults setting is.
    d.setInteger(sunLayer_->stateValue(), kUserDefaultsPlannerSunLayerState);
    d.setInteger(moonLayer_->stateValue(), kUserDefaultsPlannerMoonLayerState);
    d.setInteger(milkyWayLayer_->stateValue(), kUserDefaultsPlannerMilkyWayLayerState);
    d.removeObjectForKey(kUserDefaultsPlannerSunMoonToggle);
    d.removeObjectForKey(kUserDefaultsPlannerMilkyWayToggle);
    d.synchronize();
}

// Replaces the layer objects instead of changing them, so a pointer obtained earlier from a getter
// no longer follows these settings. Selections held by the old eclipse and meteor shower layers
// are not carried over.
void MapSettings::resetLayerValues() {
    plannerMode_ = PlannerMode::Camera;
    currentMapTool_ = MapCalculatorType::None;
    sunLayer_ = std::make_shared<PlannerBodyLayerState>();
    moonLayer_ = std::make_shared<PlannerBodyLayerState>();
    milkyWayLayer_ = std::make_shared<MapLayerState>();
    milkyWayLayer_->setIsVisible(false);
    // Read before the old shadow layer is dropped. During a first load there is no shadow layer
    // yet, so the default height is used.
    const float height = shadowLayer_ ? shadowLayer_->objectHeight() : PlannerShadowLayerState::kDefaultObjectHeight;
    shadowLayer_ = std::make_shared<PlannerShadowLayerState>();
    shadowLayer_->setIsVisible(false);
    shadowLayer_->setObjectHeight(height);
    twilightsLayer_ = std::make_shared<MapLayerState>();
    eclipseLayer_ = std::make_shared<EclipseMapLayerState>();
    eclipseLayer_->setIsVisible(false);
    meteorShowerLayer_ = std::make_shared<MeteorShowerMapLayerState>();
    meteorShowerLayer_->setIsVisible(false);
}

void MapSettings::resetLayerDefaults() {
    // Must come first: the state values written below are taken from the layers it creates. The
    // writes bypass the write() gate, so they happen even while updateDefaults is off.
    resetLayerValues();
    auto& d = *store_;
    d.setInteger(0, kUserDefaultsPlannerCalculator);
    d.setInteger(sunLayer_->stateValue(), kUserDefaultsPlannerSunLayerState);
    d.setInteger(moonLayer_->stateValue(), kUserDefaultsPlannerMoonLayerState);
    d.setInteger(milkyWayLayer_->stateValue(), kUserDefaultsPlannerMilkyWayLayerState);
    d.setInteger(0, kUserDefaultsPlannerShadowsToggle);
    d.setInteger(1, kUserDefaultsPlannerTwilightsToggle);
    d.setInteger(0, kUserDefaultsPlannerEclipseToggle);
    d.setInteger(0, kUserDefaultsPlannerMeteorShowerToggle);
    d.synchronize();
}

std::shared_ptr<MapSettings> MapSettings::createWithCoder(const platform::KeyedUnarchiver& coder) {
    // make_shared cannot reach the private constructor, hence the direct new.
    auto s = std::shared_ptr<MapSettings>(new MapSettings(NoStore{}));
    s->plannerMode_ = coder.decodeIntegerForKey("plannerMode") == 1 ? PlannerMode::Drone : PlannerMode::Camera;
    s->mapType_ = coder.decodeIntegerForKey("mapType");
    s->currentMapTool_ = toolFromRaw(coder.decodeIntegerForKey("mapCalculatorType"));
    s->sunLayer_ = decodeLayer<PlannerBodyLayerState>(coder, "sunLayer", "PlannerBodyLayerState");
    s->moonLayer_ = decodeLayer<PlannerBodyLayerState>(coder, "moonLayer", "PlannerBodyLayerState");
    s->milkyWayLayer_ = decodeLayer<MapLayerState>(coder, "milkyWayLayer", "MapLayerState");
    s->shadowLayer_ = decodeLayer<PlannerShadowLayerState>(coder, "shadowLayer", "PlannerShadowLayerState");
    s->twilightsLayer_ = decodeLayer<MapLayerState>(coder, "twilightsLayer", "MapLayerState");
    s->eclipseLayer_ = decodeLayer<EclipseMapLayerState>(coder, "eclipseLayer", "EclipseMapLayerState");
    s->meteorShowerLayer_ = decodeLayer<MeteorShowerMapLayerState>(coder, "meteorShowerLayer", "MeteorShowerMapLayerState");
    return s;
}

void MapSettings::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeInteger(static_cast<long>(plannerMode_), "plannerMode");
    coder.encodeInteger(mapType_, "mapType");
    // Stores the effective tool, not the held one. Settings in drone mode with Fov held are
    // archived as Drone, so after decoding, a switch to camera mode gives None and not Fov.
    coder.encodeInteger(static_cast<long>(currentMapTool()), "mapCalculatorType");
    if (sunLayer_) coder.encodeObject(*sunLayer_, "sunLayer");
    if (moonLayer_) coder.encodeObject(*moonLayer_, "moonLayer");
    if (milkyWayLayer_) coder.encodeObject(*milkyWayLayer_, "milkyWayLayer");
    if (shadowLayer_) coder.encodeObject(*shadowLayer_, "shadowLayer");
    if (twilightsLayer_) coder.encodeObject(*twilightsLayer_, "twilightsLayer");
    if (eclipseLayer_) coder.encodeObject(*eclipseLayer_, "eclipseLayer");
    if (meteorShowerLayer_) coder.encodeObject(*meteorShowerLayer_, "meteorShowerLayer");
}

// Copies by archiving and decoding, so the copy has its own layer objects and editing them leaves
// the original alone. The updateDefaults flag is not archived and starts as true in the copy; call
// setUpdateDefaults(false) on it before using update operations that should not reach the store.
std::shared_ptr<MapSettings> MapSettings::makeCopy() const {
    const auto data = platform::KeyedArchiver::archivedDataWithRootObject(*this);
    const auto coder = platform::KeyedUnarchiver::unarchiverForReadingFromData(data, nullptr, "MapSettings");
    // If the archive cannot be opened, the result has the field defaults and no layers, so callers
    // must allow for null layers.
    if (!coder) return std::shared_ptr<MapSettings>(new MapSettings(NoStore{}));
    auto copy = createWithCoder(*coder);
    // Decoding points the new object at the default store; this puts it back on the store of the
    // original.
    copy->store_ = store_;
    return copy;
}

// ---- Updates ------------------------------------------------------------------------------------

void MapSettings::updatePlannerMode(PlannerMode m) {
    plannerMode_ = m;
    write([&](auto& d) { d.setInteger(static_cast<long>(m), kUserDefaultsPlannerMode); });
}

void MapSettings::updateMapCalculator(MapCalculatorType t) {
    currentMapTool_ = t;
    // The stored number depends on the mode at the time of the call, so when both change, update
    // the mode first. In drone mode 1 is stored whatever the tool; in camera mode a Drone tool is
    // stored as 0 and other tools as their own number.
    const long stored = plannerMode_ == PlannerMode::Drone ? 1 : (t == MapCalculatorType::Drone ? 0 : static_cast<long>(t));
    write([&](auto& d) { d.setInteger(stored, kUserDefaultsPlannerCalculator); });
}

void MapSettings::updateSunLayer(const PlannerBodyLayerState& l) {
    // Assigning into the existing object lets everyone who shares the pointer see the change. A
    // null layer is not created here, yet the key is still written from the argument.
    if (sunLayer_) *sunLayer_ = l;
    write([&](auto& d) { d.setInteger(l.stateValue(), kUserDefaultsPlannerSunLayerState); });
}

void MapSettings::updateMoonLayer(const PlannerBodyLayerState& l) {
    if (moonLayer_) *moonLayer_ = l;
    write([&](auto& d) { d.setInteger(l.stateValue(), kUserDefaultsPlannerMoonLayerState); });
}

void MapSettings::updateMilkyWayLayer(const MapLayerState& l) {
    // Only visibility is taken over into the held layer, while the key gets the full state value
    // of the argument.
    if (milkyWayLayer_) milkyWayLayer_->setIsVisible(l.isVisible());
    write([&](auto& d) { d.setInteger(l.stateValue(), kUserDefaultsPlannerMilkyWayLayerState); });
}

void MapSettings::updateShadowLayer(const PlannerShadowLayerState& l) {
    if (shadowLayer_) *shadowLayer_ = l;
    write([&](auto& d) {
        d.setInteger(l.isVisible() ? 1 : 0, kUserDefaultsPlannerShadowsToggle);
        d.setFloat(l.objectHeight(), kUserDefaultsPlannerShadowObjectHeight);
    });
}

void MapSettings::updateObjectHeight(float h) {
    if (shadowLayer_) shadowLayer_->setObjectHeight(h);
    write([&](auto& d) { d.setFloat(h, kUserDefaultsPlannerShadowObjectHeight); });
}

void MapSettings::updateTwilightsLayer(const MapLayerState& l) {
    if (twilightsLayer_) twilightsLayer_->setIsVisible(l.isVisible());
    write([&](auto& d) { d.setInteger(l.isVisible() ? 1 : 0, kUserDefaultsPlannerTwilightsToggle); });
}

void MapSettings::updateEclipseLayer(const EclipseMapLayerState& l) {
    if (eclipseLayer_) *eclipseLayer_ = l;
    write([&](auto& d) {
        d.setInteger(l.isVisible() ? 1 : 0, kUserDefaultsPlannerEclipseToggle);
        if (l.selectedEclipse())
            d.setObject(*l.selectedEclipse(), kUserDefaultsPlannerEclipseName);
        else
            d.removeObjectForKey(kUserDefaultsPlannerEclipseName);
    });
}

void MapSettings::updateMeteorShowerlayer(const MeteorShowerMapLayerState& l) {
    if (meteorShowerLayer_) *meteorShowerLayer_ = l;
    write([&](auto& d) {
        d.setInteger(l.isVisible() ? 1 : 0, kUserDefaultsPlannerMeteorShowerToggle);
        d.setInteger(l.selectedMeteorShowerId(), kUserDefaultsPlannerMeteorShowerId);
        if (l.selectedMeteorShowerName())
            d.setObject(*l.selectedMeteorShowerName(), kUserDefaultsPlannerMeteorShowerName);
        else
            d.removeObjectForKey(kUserDefaultsPlannerMeteorShowerName);
    });
}

// Steps through four states: both, sun only, moon only, neither, then both again. From sun only,
// the moon turns on and the sun takes the moon's old hidden state, giving moon only; from neither,
// both turn on.
void MapSettings::toggleSunMoonVisibility() {
    if (!sunLayer_ || !moonLayer_) return;
    // Both old values are read before either layer changes, because the sun's new state is worked
    // out from the moon's old one.
    const bool sun = sunLayer_->isVisible(), moon = moonLayer_->isVisible();
    moonLayer_->setIsVisible(!moon);
    sunLayer_->setIsVisible(sun ? moon : !moon);
    write([&](auto& d) {
        d.setInteger(sunLayer_->stateValue(), kUserDefaultsPlannerSunLayerState);
        d.setInteger(moonLayer_->stateValue(), kUserDefaultsPlannerMoonLayerState);
    });
}

void MapSettings::toggleMilkyWayVisibility() {
    if (!milkyWayLayer_) return;
    milkyWayLayer_->setIsVisible(!milkyWayLayer_->isVisible());
    write([&](auto& d) { d.setInteger(milkyWayLayer_->stateValue(), kUserDefaultsPlannerMilkyWayLayerState); });
}

void MapSettings::toggleShadowVisibility() {
    if (!shadowLayer_) return;
    shadowLayer_->setIsVisible(!shadowLayer_->isVisible());
    write([&](auto& d) { d.setInteger(shadowLayer_->isVisible() ? 1 : 0, kUserDefaultsPlannerShadowsToggle); });
}

void MapSettings::toggleTwilightsVisibility() {
    if (!twilightsLayer_) return;
    twilightsLayer_->setIsVisible(!twilightsLayer_->isVisible());
    write([&](auto& d) { d.setInteger(twilightsLayer_->isVisible() ? 1 : 0, kUserDefaultsPlannerTwilightsToggle); });
}

// Unlike the toggles above, this writes the key even when there is no layer object.
void MapSettings::setEclipseVisibility(bool v) {
    if (eclipseLayer_) eclipseLayer_->setIsVisible(v);
    write([&](auto& d) { d.setInteger(v ? 1 : 0, kUserDefaultsPlannerEclipseToggle); });
}

void MapSettings::toggleEclipseVisibility() { setEclipseVisibility(!isEclipseVisible()); }

void MapSettings::setMeteorShowerVisibility(bool v) {
    if (meteorShowerLayer_) meteorShowerLayer_->setIsVisible(v);
    write([&](auto& d) { d.setInteger(v ? 1 : 0, kUserDefaultsPlannerMeteorShowerToggle); });
}

// ---- JSON ---------------------------------------------------------------------------------------

platform::Json MapSettings::toJson() const {
    auto j = platform::Json::object();
    j.set("plannerMode", static_cast<long>(plannerMode_));
    long calculator = 0;
    if (plannerMode_ == PlannerMode::Drone) {
        calculator = 1;
    } else if (currentMapTool_ == MapCalculatorType::Fov || currentMapTool_ == MapCalculatorType::Dof) {
        calculator = static_cast<long>(currentMapTool_);
    }
    j.set("mapCalculator", calculator);
    auto layers = platform::Json::object();
    const auto put = [&](const char* key, const MapLayerState* l) {
        if (l) layers.set(key, l->toJson());
    };
    put("sun", sunLayer_.get());
    put("moon", moonLayer_.get());
    put("milkyWay", milkyWayLayer_.get());
    put("shadow", shadowLayer_.get());
    put("twilights", twilightsLayer_.get());
    put("eclipse", eclipseLayer_.get());
    put("meteorShower", meteorShowerLayer_.get());
    j.set("layers", layers);
    return j;
}

void MapSettings::loadFromJson(const std::string& text) {
    const auto json = platform::Json::parse(text);
    if (json && json->isObject()) loadFromJsonObject(*json);
}

void MapSettings::loadFromJsonObject(const platform::Json& json) {
    if (!json.isObject()) return;
    // A missing or out-of-range mode keeps the current one, whereas a missing or out-of-range tool
    // below resets to None. So {"plannerMode": 1} alone switches to drone mode, clears the held
    // tool and leaves the layers untouched.
    if (const auto m = MapLayerState::jsonInteger(json, "plannerMode"); m && (*m == 0 || *m == 1))
        plannerMode_ = static_cast<PlannerMode>(*m);
    const auto tool = MapLayerState::jsonInteger(json, "mapCalculator");
    currentMapTool_ = tool ? toolFromRaw(*tool) : MapCalculatorType::None;
    const auto layers = json.get("layers");
    // Without a layers object nothing below runs, so eclipse and meteor shower keep their
    // visibility too.
    if (!layers || !layers->isObject()) return;
    // Reports whether the entry was applied; it is false for a missing entry, one that is not an
    // object, or a null layer.
    const auto read = [&](const char* key, MapLayerState* l) {
        const auto entry = layers->get(key);
        if (!entry || !entry->isObject() || !l) return false;
        l->loadFromJson(*entry);
        return true;
    };
    read("sun", sunLayer_.get());
    read("moon", moonLayer_.get());
    read("milkyWay", milkyWayLayer_.get());
    read("shadow", shadowLayer_.get());
    read("twilights", twilightsLayer_.get());
    // Eclipse and meteor shower are hidden when their entry is missing, while the other five
    // layers keep their state. An empty layers object therefore hides just these two. The null
    // test is needed because read also returns false for an absent layer.
    if (!read("eclipse", eclipseLayer_.get()) && eclipseLayer_) eclipseLayer_->setIsVisible(false);
    if (!read("meteorShower", meteorShowerLayer_.get()) && meteorShowerLayer_) meteorShowerLayer_->setIsVisible(false);
}

}  // namespace skyvela
