#pragma once
// Registers the find tools' screens by class name (links, the command line) and installs them as
// the planner's find tab.
namespace skyvela {

void registerFindScreenClasses();

}  // namespace skyvela
