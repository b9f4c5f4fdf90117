#pragma once
// The settings key of the user's map type, shared by the map and the planner's map settings.
namespace skyvela {
inline constexpr const char* kUserDefaultsMapType = "global_mapType";
}  // namespace skyvela
