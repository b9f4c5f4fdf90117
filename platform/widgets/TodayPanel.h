#pragma once
// The protocol of a Today panel's view controller: its display modes (compact or expanded, the
// largest the host offers), the host's update requests, and the extension context through which
// a panel opens links. The panel host (skyvela-widget --panel) drives it.
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace platform {

enum class WidgetDisplayMode : long { compact = 0, expanded = 1 };
enum class WidgetUpdateResult : long { newData = 0, noData = 1, failed = 2 };

// The most a compact panel may be tall, points.
inline constexpr double kCompactPanelHeight = 110;

class ExtensionContext {
public:
    using Opener = std::function<void(const std::string& url)>;
    bool supportsDisplayModes() const { return supportsDisplayModes_; }
    void setSupportsDisplayModes(bool on) { supportsDisplayModes_ = on; }
    WidgetDisplayMode widgetLargestAvailableDisplayMode() const { return largest_; }
    void setWidgetLargestAvailableDisplayMode(WidgetDisplayMode m) { largest_ = m; }
    void setOpener(Opener opener) { opener_ = std::move(opener); }
    // Opens a link (through the host's opener); the links opened so far are kept in order.
    void openURL(const std::string& url) {
        openedURLs_.push_back(url);
        if (opener_) opener_(url);
    }
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }

private:
    bool supportsDisplayModes_ = true;
    WidgetDisplayMode largest_ = WidgetDisplayMode::compact;
    Opener opener_;
    std::vector<std::string> openedURLs_;
};

class WidgetProviding {
public:
    virtual ~WidgetProviding() = default;
    virtual void widgetPerformUpdateWithCompletionHandler(std::function<void(WidgetUpdateResult)> completion) = 0;
    // Only panels that answer display-mode changes override it.
    virtual void widgetActiveDisplayModeDidChange(WidgetDisplayMode mode, Size maximumSize) {}
    ExtensionContext& extensionContext() { return extensionContext_; }

private:
    ExtensionContext extensionContext_;
};

}  // namespace platform
