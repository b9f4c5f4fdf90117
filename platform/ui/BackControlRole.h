#pragma once

namespace platform {

// A control's part in leaving its screen: a back control (one screen back), a cancel or close
// control, or a done control that closes the screen. A desktop's Escape key taps the one the
// top screen shows (EscapeKey.h).
enum class BackControlRole { None, Back, Cancel, Done };

}  // namespace platform
