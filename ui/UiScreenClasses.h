#pragma once
// Registers the shared pickers and the help pages by class name (tools and the --open switch
// open them on their own).
namespace skyvela {
void registerUiScreenClasses();
}
