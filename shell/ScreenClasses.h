#pragma once
// The screens and menu actions the layout file and the hand-overs may name, registered by class
// name at start-up. Each feature adds its classes to registerScreenClasses() as it joins the
// application, one line per screen:
//     registerScreen<PlannerViewController>();
// (the class names itself in `kClassName` and is made with `create()`). Every registered screen
// can be opened by name from the command line (`skyvela --open NAME`).
#include "ui/DetailViewController.h"

namespace skyvela {

void registerScreenClasses();

template <class Screen>
void registerScreen() {
    DetailViewController::registerControllerClass(Screen::kClassName, [] { return Screen::create(); });
}

}  // namespace skyvela
