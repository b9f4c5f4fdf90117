#include "map/layers/MapCalculatorType.h"

#include "platform/foundation/Bundle.h"

namespace skyvela {

std::optional<MapCalculatorType> mapCalculatorTypeFromRaw(long raw) {
    if (raw < 0 || raw > 4) return std::nullopt;
    return static_cast<MapCalculatorType>(raw);
}

std::string localizedNameForMapCalculatorType(MapCalculatorType type) {
    const char* key = "map_tools_none";
    switch (type) {
        case MapCalculatorType::None: key = "map_tools_none"; break;
        case MapCalculatorType::Drone: key = "drone_mode"; break;
        case MapCalculatorType::Fov: key = "map_tools_fov"; break;
        case MapCalculatorType::Dof: key = "map_tools_dof"; break;
        case MapCalculatorType::SunMoonSize: key = "map_tools_sun_moon"; break;
    }
    return platform::Bundle::mainBundle().localizedStringForKey(key, "", "Ephemeris");
}

}  // namespace skyvela
