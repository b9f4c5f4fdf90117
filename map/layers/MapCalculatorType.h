#pragma once
// The kinds of map tool the planner can show over its map, shared by the planner's map state, the
// map-layers screen and the map tools themselves.
#include <optional>
#include <string>

namespace skyvela {

// By raw value: 0 none, 1 drone footprint, 2 field of view, 3 depth of field, 4 sun and moon size.
enum class MapCalculatorType : long { None = 0, Drone = 1, Fov = 2, Dof = 3, SunMoonSize = 4 };

// None for a raw value outside 0…4.
std::optional<MapCalculatorType> mapCalculatorTypeFromRaw(long raw);
// The tool's name from table "Ephemeris" ("map_tools_none", "drone_mode", "map_tools_fov",
// "map_tools_dof", "map_tools_sun_moon").
std::string localizedNameForMapCalculatorType(MapCalculatorType type);

}  // namespace skyvela
