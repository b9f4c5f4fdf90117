#pragma once
// The application's usable screen rectangle.
#include <memory>

#include "platform/graphics/Geometry.h"

namespace platform {
class View;
class ViewController;
}  // namespace platform

namespace skyvela {

struct ScreenSkyvela {
    // The main screen's bounds without the status bar: (0, bar height, width, height - bar height).
    static platform::Rect appFrame();
    // A screen's root view in the panel colour: the app frame's width, its height less the
    // screen's navigation bar when that shows.
    static std::shared_ptr<platform::View> panelRootView(platform::ViewController& screen);
};

}  // namespace skyvela
