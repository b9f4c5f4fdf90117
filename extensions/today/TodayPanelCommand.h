#pragma once
// The Today panels as a mode of skyvela-widget: `--panel info|night|events` draws one panel to a
// PNG file (`--png`) or keeps it on the desktop in a borderless window as wide as `--width`
// (359 points) and as high as the panel asks, compact (at most 110 points) or expanded.
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "extensions/today/TodayLocationManager.h"
#include "platform/foundation/Date.h"
#include "platform/ui/ViewController.h"
#include "platform/widgets/TodayPanel.h"

namespace skyvela {

struct TodayPanelOptions {
    std::string panel;
    std::string png;
    platform::WidgetDisplayMode mode = platform::WidgetDisplayMode::compact;
    bool dark = false, help = false;
    std::string device = "phone";
    double width = 359;
    std::optional<platform::Date> now;
};

bool hasTodayPanelOption(const std::vector<std::string>& args);
// False with one sentence in `error`.
bool parseTodayPanelArguments(const std::vector<std::string>& args, TodayPanelOptions& options, std::string& error);

// One panel's controller, brought on screen as the Today view does it.
class TodayPanel {
public:
    // None for a name that is no panel.
    static std::unique_ptr<TodayPanel> make(const std::string& name, const TodayServices& services);
    const std::shared_ptr<platform::ViewController>& controller() const { return controller_; }
    platform::WidgetProviding& providing() { return *providing_; }

    // Loads, appears, takes the display mode (the panel's largest at most) and its first update.
    void show(double width, platform::WidgetDisplayMode mode);
    // As the Today view does on opening: disappear, appear, update; the day is computed anew.
    void reappear();
    // The panel's size: the width, and the height its controller prefers (compact: at most 110).
    platform::Size size() const;
    platform::WidgetDisplayMode mode() const { return mode_; }
    // Lays the panel out at its size and composes what draws off the main loop.
    void settle();

private:
    std::shared_ptr<platform::ViewController> controller_;
    platform::WidgetProviding* providing_ = nullptr;
    double width_ = 359;
    platform::WidgetDisplayMode mode_ = platform::WidgetDisplayMode::compact;
};

// The root drawn for a panel: the Today view's backdrop with the panel on it.
std::shared_ptr<platform::View> todayPanelRoot(TodayPanel& panel, bool dark);

void printTodayPanelUsage(std::ostream& out);
int runTodayPanel(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace skyvela
