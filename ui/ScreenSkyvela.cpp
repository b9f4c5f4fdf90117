#include "ui/ScreenSkyvela.h"

#include "platform/ui/Screen.h"

namespace skyvela {

platform::Rect ScreenSkyvela::appFrame() {
    const platform::Screen& screen = platform::Screen::main();
    const platform::Rect bounds = screen.bounds();
    const double bar = screen.statusBarHeight();
    return {0, bar, bounds.size.width, bounds.size.height - bar};
}

}  // namespace skyvela
