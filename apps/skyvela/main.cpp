// Skyvela: starts the application in a window of a device's shape, or, without a display,
// renders its main menu to a PNG file and says where.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <SDL.h>

#include "platform/ui/Application.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SdlHost.h"
#include "platform/ui/Window.h"
#include "shell/SkyvelaAppDelegate.h"

namespace {

const char* const kProfiles[] = {"phone",           "compact",           "plus",           "tablet",
                                 "largetablet",     "phone-landscape",   "compact-landscape", "plus-landscape",
                                 "tablet-landscape", "largetablet-landscape"};

void usage(std::ostream& out) {
    out << "usage: skyvela [--device PROFILE] [--png FILE] [--headless]\n"
           "  --device PROFILE  the device shape:";
    for (const char* p : kProfiles) out << " " << p;
    out << " (default: phone)\n"
           "  --png FILE        without a display, where the main menu is rendered\n"
           "  --headless        render the main menu to the PNG file even when a display is available\n";
}

// A desktop to show a window on: an X or Wayland display, or a video driver asked for by name
// that draws somewhere (SDL's offscreen and dummy drivers draw nowhere).
bool displayAvailable() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && *driver) {
        const std::string d = driver;
        return d != "offscreen" && d != "dummy";
    }
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

bool drawsNowhere() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string d = driver ? driver : "";
    return d == "offscreen" || d == "dummy";
}

bool knownProfile(const std::string& name) {
    for (const char* p : kProfiles)
        if (name == p) return true;
    return false;
}

// Without a display: start the application on a window of the profile's shape, let it settle on
// the loop's virtual clock, and draw the main menu.
int renderHeadless(const platform::DeviceProfile& profile, const std::string& profileName, std::string png) {
    platform::Screen::main().setProfile(profile);
    const platform::Size size = profile.size();
    auto window = platform::Window::create({0, 0, size.width, size.height});
    window->setWindowSafeAreaInsets(profile.safeAreaInsets());
    window->setKeyboardHeight(profile.keyboardHeight());
    auto delegate = skyvela::SkyvelaAppDelegate::create(window);
    platform::Application& app = platform::Application::shared();
    app.setDelegate(delegate);
    app.finishLaunching();
    platform::main_clock::runUntilIdle();
    window->displayPass();
    platform::main_clock::runFor(2);
    window->displayPass();
    if (png.empty())
        png = (std::filesystem::temp_directory_path() / ("skyvela-main-menu-" + profileName + ".png")).string();
    auto nav = delegate->navigationController();
    if (!nav || !platform::renderToPng(*nav->view(), png, profile.scale)) {
        std::cerr << "skyvela: the main menu could not be written to " << png << "\n";
        app.terminate();
        return 1;
    }
    std::cout << "skyvela: the main menu (" << profileName << ", " << size.width << " x " << size.height
              << " points at " << profile.scale << "x) is in " << png << "\n";
    if (nav->presentedViewController())
        std::cout << "skyvela: a question waits over the menu (" << nav->presentedViewController()->title()
                  << "); it is asked again at the next start with a display\n";
    app.terminate();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string profileName = "phone", png;
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--device" || arg == "--png") && i + 1 < argc) {
            (arg == "--device" ? profileName : png) = argv[++i];
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        } else {
            std::cerr << "skyvela: unknown argument " << arg << "\n";
            usage(std::cerr);
            return 2;
        }
    }
    if (!knownProfile(profileName)) {
        std::cerr << "skyvela: unknown device profile " << profileName << "\n";
        usage(std::cerr);
        return 2;
    }
    const platform::DeviceProfile profile = platform::DeviceProfile::named(profileName);

    std::string error;
    std::unique_ptr<platform::SdlHost> host;
    if (!headless && !displayAvailable()) {
        error = "No display is available to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set).";
    } else if (!headless) {
        platform::SdlHost::Options options;
        options.profile = profile;
        host = platform::SdlHost::open(options, &error);
        if (host && drawsNowhere()) {
            host.reset();
            error = std::string("No display is available to open a window on (SDL's video driver is ") +
                    SDL_GetCurrentVideoDriver() + ").";
        }
    }
    if (!host) {
        if (!headless) std::cerr << "skyvela: " << error << "\n";
        return renderHeadless(profile, profileName, png);
    }
    auto delegate = skyvela::SkyvelaAppDelegate::create(host->windowShared());
    platform::Application& app = platform::Application::shared();
    app.setDelegate(delegate);
    app.finishLaunching();
    host->run();
    app.terminate();
    return 0;
}
