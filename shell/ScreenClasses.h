#pragma once
// The screens and menu actions the layout file and the hand-overs may name, registered by class
// name at start-up. Each feature adds its classes here as it joins the application.
namespace skyvela {

void registerScreenClasses();

}  // namespace skyvela
