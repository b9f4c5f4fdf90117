#pragma once
// The desktop widget program: draws one widget to a PNG file, or keeps it in a small window on
// the desktop that redraws when its timeline asks, and writes a gallery of every kind and family.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "extensions/widget/WidgetConfiguration.h"
#include "platform/foundation/Date.h"
#include "platform/widgets/WidgetFamily.h"

namespace skyvela {

struct WidgetOptions {
    std::string kind = "SunWidget";
    std::optional<platform::WidgetFamily> family;
    WidgetConfiguration configuration;
    std::string png, gallery, instance;
    bool dark = false, tinted = false, list = false, help = false, version = false;
    std::optional<std::string> preview;  // "placeholder" or "snapshot"
    std::optional<platform::Date> now;
    std::optional<platform::Point> position;
    // --locations [TERM]: the place options (no term: the device option alone).
    bool locations = false;
    std::optional<std::string> locationsTerm;
    // --configure NAME: writes the given --location and --theme into widgets.json.
    std::string configure;
    bool locationGiven = false, themeGiven = false;
};

// False with one sentence in `error` for a bad option or value.
bool parseWidgetArguments(const std::vector<std::string>& args, WidgetOptions& options, std::string& error);
// "YYYY-MM-DDTHH:MM[:SS]" with "Z" or "+HH:MM" (none: UTC).
std::optional<platform::Date> parseWidgetDate(const std::string& text);
// "device", "LAT,LON[,NAME]" or a widgets.json location object ({"latitude", "longitude",
// "name", "zone"}; exactly (90, 180) is the device).
bool parseWidgetLocation(const std::string& text, WidgetConfiguration& configuration);
// Reads one instance of <container>/Widgets/widgets.json into `options` (command-line values
// given after it win); false with one sentence in `error`.
bool readWidgetInstance(const std::string& path, const std::string& name, WidgetOptions& options, std::string& error);
std::string widgetsJsonPath();
// The location options as JSON: [{"title": ..., "items": [location, ...]}, ...].
int printLocationOptions(const std::optional<std::string>& term, std::ostream& out, std::ostream& err);
// Sets the location and/or theme of the widget `name` in widgets.json (other widgets and other
// keys kept), written whole to a new file (0600) that then replaces the old one; false with one
// sentence in `error`.
bool configureWidgetInstance(const std::string& path, const std::string& name, const WidgetOptions& options,
                             std::string& error);

// Starts `skyvela -- LINK` (the skyvela beside this program, else PATH's), without a shell.
void openSkyvelaLink(const std::string& link);

void printWidgetUsage(std::ostream& out);
int runSkyvelaWidget(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace skyvela
