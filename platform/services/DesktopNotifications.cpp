#include "platform/services/DesktopNotifications.h"

#include <thread>

#ifdef SKYVELA_HAVE_SDBUS
#include <systemd/sd-bus.h>
#endif

namespace platform {

#ifdef SKYVELA_HAVE_SDBUS
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

// A session bus connection of this call's own (sd-bus connections are not shared across threads).
struct Bus {
    sd_bus* bus = nullptr;
    Bus() {
        if (sd_bus_open_user(&bus) < 0) bus = nullptr;
    }
    ~Bus() {
        if (bus) sd_bus_flush_close_unref(bus);
    }
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;
};

}  // namespace

bool DesktopNotifications::serviceAvailable() {
    Bus b;
    if (!b.bus) return false;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int has = 0;
    const int r = sd_bus_call_method(b.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                     "NameHasOwner", &error, &reply, "s", kService);
    if (r >= 0 && sd_bus_message_read(reply, "b", &has) < 0) has = 0;
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return r >= 0 && has;
}

bool DesktopNotifications::notify(const std::string& summary, const std::string& body) {
    Bus b;
    if (!b.bus) return false;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int r = sd_bus_call_method(b.bus, kService, kPath, kService, "Notify", &error, &reply, "susssasa{sv}i",
                                     kDesktopEntry, 0u, "", summary.c_str(), body.c_str(), 0, 2,
                                     "desktop-entry", "s", kDesktopEntry, "suppress-sound", "b", 1, -1);
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return r >= 0;
}

#else

bool DesktopNotifications::serviceAvailable() { return false; }
bool DesktopNotifications::notify(const std::string&, const std::string&) { return false; }

#endif

bool DesktopNotifications::notifyAsync(const std::string& summary, const std::string& body) {
#ifdef SKYVELA_HAVE_SDBUS
    std::thread([summary, body] { notify(summary, body); }).detach();
    return true;
#else
    (void)summary;
    (void)body;
    return false;
#endif
}

}  // namespace platform
