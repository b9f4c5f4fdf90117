#pragma once
// The desktop's notification service, reached over the session bus
// (org.freedesktop.Notifications). Without a session bus, or in a build without sd-bus, there is
// no service.
#include <string>

namespace platform {

struct DesktopNotifications {
    // Whether the session bus has a notification service now.
    static bool serviceAvailable();
    // Sends one notification (our own sound is played, so the service is asked to stay silent);
    // true when the service took it. Blocks for the bus's answer: call it off the main loop.
    static bool notify(const std::string& summary, const std::string& body);
    // notify on a thread of its own; false when there is no service to ask.
    static bool notifyAsync(const std::string& summary, const std::string& body);
    // The name the desktop entry of the application goes by (the "desktop-entry" hint).
    static constexpr const char* kDesktopEntry = "skyvela";
};

}  // namespace platform
