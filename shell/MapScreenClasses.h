#pragma once

namespace skyvela {

// Registers the map screens and gives them the planner model and the meteor calendar.
void registerMapScreenClasses();

}  // namespace skyvela
