#pragma once
// Registers the information screens (sun, moon, the place's page and their tabs) by class name.
namespace skyvela {
void registerInfoScreenClasses();
}
