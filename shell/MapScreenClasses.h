#pragma once
#include <optional>
#include <string>

namespace skyvela {

// Registers the map screens and gives them the planner model and the meteor calendar.
void registerMapScreenClasses();

// The map-layers screen's eclipse row text: "type - date" of the eclipse of the static store with
// that name; none when the store holds no such eclipse.
std::optional<std::string> eclipseRowDescription(const std::string& name);

}  // namespace skyvela
