#pragma once
// Starting the application: reads the command line, lets the delegate launch (it makes its
// window and root screen), then shows the window on the desktop through the SDL2 host — or,
// with --render-png, runs the interface for a moment without a display and writes what the
// window shows to a PNG file. Without a display the program says so and suggests --render-png.
//
// Options: --profile NAME (phone, compact, plus, tablet, largetablet, with -landscape),
// --scale S (desktop pixels per point), --dark, --render-png PATH, --render-after SECONDS.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/DeviceProfile.h"

namespace platform {

struct ApplicationOptions {
    DeviceProfile profile = DeviceProfile::phonePortrait();
    double scale = 0;
    bool dark = false;
    std::string renderPngPath;
    double renderAfter = 1.0;
    std::string title = "Skyvela";
    std::vector<std::string> arguments;  // what is left for the application
};

// Reads the options; false with a message for a bad or incomplete option.
bool parseApplicationArguments(int argc, const char* const* argv, ApplicationOptions& options, std::string* error);

// Runs the application to its end; returns the process's exit status.
int applicationMain(const ApplicationOptions& options, std::shared_ptr<ApplicationDelegate> delegate,
                    std::ostream& errors);

}  // namespace platform
