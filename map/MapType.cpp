/*
 * Turns raw integers into providers and map types and builds the names shown for them: nameKey
 * picks a key, name looks it up, and fullName puts a provider word in front.
 */
#include "map/MapType.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringFormatter.h"

namespace skyvela {

std::optional<MapProvider> mapProviderFromRaw(long raw) {
    if (raw == 0) return MapProvider::apple;
    if (raw == 1) return MapProvider::google;
    return std::nullopt;
}

std::optional<MapType> MapType::fromRaw(long raw) {
    // Checked before the cast, so the enum has to stay without gaps from 0 to 9 and a new type
    // must raise this bound.
    if (raw < 0 || raw > 9) return std::nullopt;
    return MapType(static_cast<Value>(raw));
}

std::string MapType::nameKey() const {
    switch (v_) {
    case appleStandard: case openStreetMap: case googleStandard: return "settings_map_type_standard";
    case appleSatellite: case googleSatellite: return "settings_map_type_satellite";
    case appleHybrid: case googleHybrid: return "settings_map_type_hybrid";
    case openCycleMap: return "settings_map_type_opencyclemap";
    case openCycleMapLandscape: return "settings_map_type_opencyclemap_landscape";
    case googleTerrain: return "settings_map_type_terrain";
    }
    return "settings_map_type_standard";
}

std::string MapType::name() const {
    return platform::Bundle::mainBundle().localizedStringForKey(nameKey(), "", "Common");
}

std::string MapType::fullName() const {
    std::string word;
    switch (v_) {
    case openCycleMap: case openCycleMapLandscape: return name();
    // Type 3 counts as provider apple by its number, so without this case it would get the word of
    // map_provider_0.
    case openStreetMap: word = "OpenStreetMap"; break;
    default:
        word = platform::Bundle::mainBundle().localizedStringForKey(
            provider() == MapProvider::google ? "map_provider_1" : "map_provider_0", "", "Common");
    }
    return word + " " + name();
}

}  // namespace skyvela
