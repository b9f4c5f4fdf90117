#pragma once
// The `skyvela` program: reads the command line, checks the resources folder, reads the fixed
// place of location.json, starts the application in a desktop window of a device's shape and/or
// renders it to a PNG file, optionally with one screen opened by name.
#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"

namespace platform {
class Window;
}

namespace skyvela {

struct SkyvelaOptions {
    std::string device = "phone";
    std::string png;      // where the rendered screen goes (empty: no PNG)
    std::string open;     // a main-menu tile's identifier or a screen's class name
    bool headless = false;
    bool dark = false;
    bool help = false;
    bool version = false;
    bool desktopEntry = false;        // writes the per-user desktop entry and stops
    std::string attitude;  // "AZ,EL[,ROLL]" degrees: how the simulated device is held
    std::string camera;    // "virtual" or "webcam"
    std::string date;      // "YYYY-MM-DD[THH:MM[:SS]]" UTC: the date camera views open on
    bool list = false;                // prints what --open can open, one name a line, and stops
    std::vector<std::string> items;   // after "--": links and files to open
};

// The per-user desktop entry: this program takes "skyvela:" links and GPX, KML and KMZ files.
std::string skyvelaDesktopEntry(const std::string& executable);
// "$XDG_DATA_HOME/applications/skyvela.desktop" (default ~/.local/share/...).
std::string skyvelaDesktopEntryPath();
// A path as a "file://" URL (characters a URL cannot carry percent-encoded).
std::string fileURLForPath(const std::string& path);

// Options as "--name value" or "--name=value". False with one sentence in `error` for an unknown
// option, a missing value (naming the option) or an unknown device.
bool parseSkyvelaArguments(const std::vector<std::string>& arguments, SkyvelaOptions& options, std::string& error);
void printSkyvelaUsage(std::ostream& out);
// "AZ,EL[,ROLL]" in degrees; nothing when it is not that.
std::optional<std::array<double, 3>> parseAttitude(const std::string& text);
// "YYYY-MM-DD[THH:MM[:SS]]" read as UTC; nothing when it is not that.
std::optional<platform::Date> parseLaunchDate(const std::string& text);

// The names --open accepts: the menu's tile identifiers and the registered screen class names.
struct OpenableNames {
    std::vector<std::string> tiles;
    std::vector<std::string> screens;
};
OpenableNames openableNames();

// Lets start-up, an opened screen and their animations finish on the loop's virtual clock: what is
// due runs, two seconds of clock pass (delayed work and entrance animations), the window lays out.
void settle(platform::Window& window);

class SkyvelaAppDelegate;
// What `--open NAME` does on the running application: opens a main-menu tile by its identifier,
// or a screen by its registered class name as a bar or a tile opens it (with the stores, the
// tile's title when a tile opens that screen); false for an unknown name.
bool openByName(SkyvelaAppDelegate& app, const std::string& name);

// Runs the program; the process's exit status (0 success, 1 failure, 2 a bad command line).
int runSkyvela(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace skyvela
