#pragma once
// A desktop's Escape key: the top screen's own way back. Escape taps the control the screen
// shows for it (a back button, else a cancel or close control, else a done control that
// closes the screen: see View::backControlRole), so it does exactly what that tap does; a
// popover without a back or cancel control goes as a tap outside it takes it. Where the screen
// shows none, Escape does nothing.
#include "platform/graphics/Geometry.h"

namespace platform {

class View;
class Window;

// The control Escape would tap on the window's top screen (null: none is shown), and where.
View* escapeControl(Window& window, Point* at = nullptr);
// Taps it (or dismisses the popover); false when the top screen shows no way back.
bool performEscape(Window& window);

}  // namespace platform
