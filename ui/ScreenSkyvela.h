#pragma once
// The application's usable screen rectangle.
#include "platform/graphics/Geometry.h"

namespace skyvela {

struct ScreenSkyvela {
    // The main screen's bounds without the status bar: (0, bar height, width, height - bar height).
    static platform::Rect appFrame();
};

}  // namespace skyvela
