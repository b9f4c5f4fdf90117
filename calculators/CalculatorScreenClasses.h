#pragma once

namespace skyvela {

// Registers the calculator screens, the camera picker and editor, the reference tables and the
// value popovers by class name (the popovers with sample values: the calculators make their own).
void registerCalculatorScreenClasses();

}  // namespace skyvela
