#pragma once
// The shell's screens and menu actions (settings, synchronisation, backups, the galleries) by
// class name. Each library registers its own screens the same way (ui/ScreenRegistration.h), and
// the application's main calls them all (apps/skyvela/SkyvelaScreens.cpp).
#include "ui/ScreenRegistration.h"

namespace skyvela {

void registerScreenClasses();

}  // namespace skyvela
