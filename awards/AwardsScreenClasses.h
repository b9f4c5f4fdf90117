#pragma once
// Registers the contest's screens by class name (the menu's contest tile, the what's-new cards
// and `skyvela --open NAME`).
namespace skyvela {

void registerAwardsScreenClasses();

}  // namespace skyvela
