#include "ui/ScreenSkyvela.h"

#include "core/geo/ColorConstants.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "ui/UIColor.h"

namespace skyvela {

platform::Rect ScreenSkyvela::appFrame() {
    const platform::Screen& screen = platform::Screen::main();
    const platform::Rect bounds = screen.bounds();
    const double bar = screen.statusBarHeight();
    return {0, bar, bounds.size.width, bounds.size.height - bar};
}

std::shared_ptr<platform::View> ScreenSkyvela::panelRootView(platform::ViewController& screen) {
    const platform::Rect app = appFrame();
    double height = app.height();
    if (auto* nav = screen.navigationController(); nav && !nav->isNavigationBarHidden())
        height -= nav->navigationBar()->frame().height();
    auto root = platform::View::create(platform::Rect{0, 0, app.width(), height});
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    return root;
}

}  // namespace skyvela
