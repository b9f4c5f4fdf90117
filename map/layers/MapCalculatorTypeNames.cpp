#include "map/layers/MapCalculatorTypeNames.h"

#include "platform/foundation/Bundle.h"

namespace skyvela {

std::optional<MapCalculatorType> mapCalculatorTypeWithRawValue(long rawValue) {
    if (rawValue < 0 || rawValue > 4) return std::nullopt;
    return static_cast<MapCalculatorType>(rawValue);
}

std::string localizedName(MapCalculatorType type) { return localizedNameForRawValue(static_cast<long>(type)); }

std::string localizedNameForRawValue(long rawValue) {
    const char* key = "map_tools_none";
    switch (rawValue) {
        case 1: key = "drone_mode"; break;
        case 2: key = "map_tools_fov"; break;
        case 3: key = "map_tools_dof"; break;
        case 4: key = "map_tools_sun_moon"; break;
        default: break;
    }
    return platform::localizedString(key, "Ephemeris");
}

}  // namespace skyvela
