#pragma once
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SplitViewController.h"
#include "ui/ScreenSkyvela.h"

namespace skyvela {

// The size a find screen's root view starts at: the application frame less the navigation bar
// when it is in a navigation controller, and less the tools column when that controller is the
// detail of the find split view.
inline platform::Size findContentSize(platform::ViewController& screen) {
    platform::Size size = ScreenSkyvela::appFrame().size;
    if (auto* nav = screen.navigationController()) {
        size.height -= platform::NavigationBar::kHeight;
        if (dynamic_cast<platform::SplitViewController*>(nav->parentViewController()))
            size.width -= platform::SplitViewController::kPrimaryColumnWidth;
    }
    return size;
}

}  // namespace skyvela
