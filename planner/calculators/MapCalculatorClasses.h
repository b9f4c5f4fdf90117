#pragma once
// Joins the map tools to the application at start-up: the demo host opens by class name, and a
// saved plan writes the active tool's "calculator" entry through a view-less tool manager.
namespace skyvela {

void registerMapCalculatorClasses();

}  // namespace skyvela
