// skyvela-widget: the desktop widgets and the Today panels (see --help).
#include <iostream>
#include <string>
#include <vector>

#include "extensions/today/TodayPanelCommand.h"
#include "extensions/widget/WidgetCommand.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (skyvela::hasTodayPanelOption(arguments)) return skyvela::runTodayPanel(arguments, std::cout, std::cerr);
    return skyvela::runSkyvelaWidget(arguments, std::cout, std::cerr);
}
