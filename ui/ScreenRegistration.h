#pragma once
// Screens by class name. Each library registers its own screens from one function
// (registerInfoScreenClasses(), registerPlannerScreenClasses(), ...), and the application's main
// calls them all (apps/skyvela/SkyvelaScreens.cpp), one line per screen:
//     registerScreen<PlannerViewController>();
// (the class names itself in `kClassName` and is made with `create()`). Every registered screen
// can be opened by name from the command line (`skyvela --open NAME`).
#include "ui/DetailViewController.h"

namespace skyvela {

template <class Screen>
void registerScreen() {
    DetailViewController::registerControllerClass(Screen::kClassName, [] { return Screen::create(); });
}

}  // namespace skyvela
