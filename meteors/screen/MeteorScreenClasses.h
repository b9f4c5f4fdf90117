#pragma once
// Registers the meteor screens by class name, so that the main menu and links can open them.
namespace skyvela {
void registerMeteorScreenClasses();
}
