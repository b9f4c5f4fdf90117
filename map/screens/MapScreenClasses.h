#pragma once
// Registers the map screens by class name. What they need from the features above the map (the
// planner model for the plan map, the meteor calendar for the map-layers screen) is handed to
// them by the application (apps/skyvela/SkyvelaScreens.cpp).
namespace skyvela {
void registerMapScreenClasses();
}
