#include "map/calculators/CalculatorScreens.h"

#include "shell/NotBuiltViewController.h"
#include "ui/DetailViewController.h"

namespace skyvela {

std::shared_ptr<platform::ViewController> calculatorScreenWithClassName(const std::string& className,
                                                                        const std::string& title) {
    auto screen = DetailViewController::controllerWithClassName(className);
    if (!screen) screen = NotBuiltViewController::create();
    screen->setTitle(title);
    return screen;
}

}  // namespace skyvela
