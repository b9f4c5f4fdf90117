#include "planner/calculators/CalculatorScreens.h"

#include "shell/NotBuiltViewController.h"
#include "ui/DetailViewController.h"

namespace skyvela {

namespace {
FovResultsScreenMaker& fovMaker() {
    static FovResultsScreenMaker maker;
    return maker;
}
DofResultsScreenMaker& dofMaker() {
    static DofResultsScreenMaker maker;
    return maker;
}
}  // namespace

std::shared_ptr<platform::ViewController> calculatorScreenWithClassName(const std::string& className,
                                                                        const std::string& title) {
    auto screen = DetailViewController::controllerWithClassName(className);
    if (!screen) screen = NotBuiltViewController::create();
    screen->setTitle(title);
    return screen;
}

void setFovResultsScreenMaker(FovResultsScreenMaker maker) { fovMaker() = std::move(maker); }
void setDofResultsScreenMaker(DofResultsScreenMaker maker) { dofMaker() = std::move(maker); }

std::shared_ptr<platform::ViewController> fovResultsScreen(const std::shared_ptr<Fov>& fov, const std::string& title) {
    std::shared_ptr<platform::ViewController> screen;
    if (fovMaker() && fov) screen = fovMaker()(fov);
    if (!screen) return calculatorScreenWithClassName("FovViewController", title);
    screen->setTitle(title);
    return screen;
}

std::shared_ptr<platform::ViewController> dofResultsScreen(const std::shared_ptr<Dof>& dof) {
    std::shared_ptr<platform::ViewController> screen;
    if (dofMaker() && dof) screen = dofMaker()(dof);
    return screen ? screen : calculatorScreenWithClassName("DofTableVisualViewController", "");
}

}  // namespace skyvela
