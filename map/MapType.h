#pragma once
// The ten map types and the two map identities that draw them. Both identities run on the same
// engine (platform/map); they differ in how they report and place markers. The user's choice is
// the integer under "global_mapType".
#include <optional>
#include <string>

#include "map/layers/MapTypeKey.h"

namespace skyvela {


enum class MapProvider : int { apple = 0, google = 1 };
std::optional<MapProvider> mapProviderFromRaw(long raw);

class MapType {
public:
    enum Value : int {
        appleStandard = 0, appleSatellite = 1, appleHybrid = 2,
        openStreetMap = 3, openCycleMap = 4, openCycleMapLandscape = 5,
        googleStandard = 6, googleSatellite = 7, googleTerrain = 8, googleHybrid = 9,
    };
    constexpr MapType(Value v) : v_(v) {}
    // No type for raw values outside 0–9.
    static std::optional<MapType> fromRaw(long raw);
    constexpr int rawValue() const { return v_; }
    constexpr operator Value() const { return v_; }

    MapProvider provider() const { return v_ > 5 ? MapProvider::google : MapProvider::apple; }
    bool isOpenStreetMap() const { return v_ >= 3 && v_ <= 5; }
    // The localized name ("Common" table).
    std::string name() const;
    // The provider word, a blank and the name; types 4 and 5 have no provider word.
    std::string fullName() const;
    std::string nameKey() const;

private:
    Value v_;
};

class MapTypeHelper {
public:
    static std::string mapTypeToString(MapType type, bool withFullName) {
        return withFullName ? type.fullName() : type.name();
    }
};

}  // namespace skyvela
