// Skyvela: starts the application in a window of a device's shape, and/or renders a screen of it
// to a PNG file (see --help).
#include <iostream>
#include <string>
#include <vector>

#include "apps/skyvela/SkyvelaScreens.h"
#include "shell/SkyvelaCommand.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Every library's screens, so that the menu, links and --open find them by class name.
    skyvela::registerSkyvelaScreens();
    return skyvela::runSkyvela(arguments, std::cout, std::cerr);
}
