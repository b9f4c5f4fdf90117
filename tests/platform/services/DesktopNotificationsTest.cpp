// The desktop notification road end to end: a private session bus (dbus-daemon) with a stand-in
// notification service that records what it is sent.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include <systemd/sd-bus.h>

#include "platform/services/DesktopNotifications.h"

namespace {

struct Received {
    std::string app, summary, body, desktopEntry;
    int suppressSound = -1;
    int calls = 0;
};

// The stand-in service: owns the name and answers Notify.
int onNotify(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* r = static_cast<Received*>(userdata);
    const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    uint32_t replaces = 0;
    if (sd_bus_message_read(m, "susss", &app, &replaces, &icon, &summary, &body) < 0) return -EINVAL;
    r->app = app;
    r->summary = summary;
    r->body = body;
    sd_bus_message_skip(m, "as");
    if (sd_bus_message_enter_container(m, 'a', "{sv}") >= 0) {
        while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
            const char* key = nullptr;
            sd_bus_message_read(m, "s", &key);
            if (std::string(key) == "desktop-entry") {
                const char* v = nullptr;
                sd_bus_message_read(m, "v", "s", &v);
                r->desktopEntry = v ? v : "";
            } else if (std::string(key) == "suppress-sound") {
                int v = 0;
                sd_bus_message_read(m, "v", "b", &v);
                r->suppressSound = v;
            } else {
                sd_bus_message_skip(m, "v");
            }
            sd_bus_message_exit_container(m);
        }
        sd_bus_message_exit_container(m);
    }
    ++r->calls;
    return sd_bus_reply_method_return(m, "u", 7u);
}

const sd_bus_vtable kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", onNotify, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

class PrivateBus : public ::testing::Test {
protected:
    void SetUp() override {
        const auto dir = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "dbus";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const auto config = (dir / "bus.conf").string();
        std::ofstream(config) << "<busconfig><type>session</type><listen>unix:path=" << (dir / "socket").string()
                              << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                                 "<allow own=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        daemon_ = fork();
        ASSERT_GE(daemon_, 0);
        if (daemon_ == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            execlp("dbus-daemon", "dbus-daemon", ("--config-file=" + config).c_str(), "--nofork", "--print-address=1",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The daemon prints its address once it listens.
        std::string address;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') address += c;
        close(fds[0]);
        ASSERT_FALSE(address.empty()) << "dbus-daemon did not start";
        previous_ = std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
    void TearDown() override {
        stop_ = true;
        if (service_.joinable()) service_.join();
        if (daemon_ > 0) {
            kill(daemon_, SIGTERM);
            waitpid(daemon_, nullptr, 0);
        }
        if (previous_.empty()) unsetenv("DBUS_SESSION_BUS_ADDRESS");
        else setenv("DBUS_SESSION_BUS_ADDRESS", previous_.c_str(), 1);
    }
    // Starts the stand-in service; returns once it owns its name.
    void startService() {
        std::promise<bool> ready;
        auto owned = ready.get_future();
        service_ = std::thread([this, &ready] {
            sd_bus* bus = nullptr;
            sd_bus_slot* slot = nullptr;
            bool ok = sd_bus_open_user(&bus) >= 0 &&
                      sd_bus_add_object_vtable(bus, &slot, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                               kVtable, &received_) >= 0 &&
                      sd_bus_request_name(bus, "org.freedesktop.Notifications", 0) >= 0;
            ready.set_value(ok);
            while (ok && !stop_) {
                const int r = sd_bus_process(bus, nullptr);
                if (r < 0) break;
                if (r == 0) sd_bus_wait(bus, 50000);
            }
            sd_bus_slot_unref(slot);
            if (bus) sd_bus_flush_close_unref(bus);
        });
        ASSERT_TRUE(owned.get());
    }
    pid_t daemon_ = -1;
    std::string previous_;
    std::thread service_;
    std::atomic<bool> stop_{false};
    Received received_;
};

TEST_F(PrivateBus, NotificationsAreAllowedOnlyWhileTheServiceIsThere) {
    EXPECT_FALSE(platform::DesktopNotifications::serviceAvailable());
    EXPECT_FALSE(platform::DesktopNotifications::notify("Skyvela", "nobody listens"));
    startService();
    EXPECT_TRUE(platform::DesktopNotifications::serviceAvailable());
}

TEST_F(PrivateBus, NotifyCarriesTheTextAndAsksForSilence) {
    startService();
    ASSERT_TRUE(platform::DesktopNotifications::notify("Skyvela", "The countdown is over."));
    stop_ = true;
    service_.join();
    EXPECT_EQ(received_.calls, 1);
    EXPECT_EQ(received_.app, platform::DesktopNotifications::kDesktopEntry);
    EXPECT_EQ(received_.summary, "Skyvela");
    EXPECT_EQ(received_.body, "The countdown is over.");
    EXPECT_EQ(received_.desktopEntry, "skyvela");
    EXPECT_EQ(received_.suppressSound, 1);
}

}  // namespace
