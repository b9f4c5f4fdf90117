#pragma once
// Every screen of the application by class name: each library registers its own, and what one
// feature's screen needs from a feature above it is handed over here.
namespace skyvela {
void registerSkyvelaScreens();
}
