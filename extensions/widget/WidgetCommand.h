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
};

// False with one sentence in `error` for a bad option or value.
bool parseWidgetArguments(const std::vector<std::string>& args, WidgetOptions& options, std::string& error);
// "YYYY-MM-DDTHH:MM[:SS]" with "Z" or "+HH:MM" (none: UTC).
std::optional<platform::Date> parseWidgetDate(const std::string& text);
// "device" or "LAT,LON[,NAME]".
bool parseWidgetLocation(const std::string& text, WidgetConfiguration& configuration);
// Reads one instance of <container>/Widgets/widgets.json into `options` (command-line values
// given after it win); false with one sentence in `error`.
bool readWidgetInstance(const std::string& path, const std::string& name, WidgetOptions& options, std::string& error);
std::string widgetsJsonPath();

void printWidgetUsage(std::ostream& out);
int runSkyvelaWidget(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace skyvela
