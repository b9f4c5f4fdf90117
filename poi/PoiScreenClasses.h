#pragma once
// The points-of-interest screens by class name (ui/ScreenRegistration.h).
namespace skyvela {

void registerPoiScreenClasses();

}  // namespace skyvela
