#pragma once
// Registers the plan screens by class name (the main menu's plans tile, the "plans" link).
namespace skyvela {
void registerPlanScreenClasses();
}
