#pragma once
// Registers the calculator screens by class name (menu tiles, hand-overs between calculators,
// the map tools' results buttons and `skyvela --open NAME`), and the start-up defaults they need.
namespace skyvela {

void registerCalculatorScreenClasses();

}  // namespace skyvela
