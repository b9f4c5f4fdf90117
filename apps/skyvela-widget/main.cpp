// skyvela-widget: the desktop widgets (see --help).
#include <iostream>
#include <string>
#include <vector>

#include "extensions/widget/WidgetCommand.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return skyvela::runSkyvelaWidget(arguments, std::cout, std::cerr);
}
