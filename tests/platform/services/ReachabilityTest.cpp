#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/NetworkReachability.h"

using platform::NetworkReachability;
using platform::NetworkStatus;
namespace fs = std::filesystem;

namespace {

struct Link {
    Link(std::string n, std::string state, std::string c, std::string t = "1", std::string u = "")
        : name(std::move(n)), operstate(std::move(state)), carrier(std::move(c)), type(std::move(t)), uevent(std::move(u)) {}
    std::string name, operstate, carrier, type, uevent;
};

class FakeSysfs {
public:
    FakeSysfs() : root_(fs::path(SKYVELA_TEST_TMP_DIR) / "net") {
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    ~FakeSysfs() { fs::remove_all(root_); }
    void set(const Link& link) {
        fs::path dir = root_ / link.name;
        fs::create_directories(dir);
        write(dir / "operstate", link.operstate);
        write(dir / "type", link.type);
        if (!link.carrier.empty()) write(dir / "carrier", link.carrier);
        write(dir / "uevent", "INTERFACE=" + link.name + "\n" + link.uevent);
    }
    std::string root() const { return root_.string(); }

private:
    static void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text << "\n"; }
    fs::path root_;
};

}  // namespace

TEST(Reachability, StatusFollowsTheLinksThatAreUp) {
    struct Case {
        const char* what;
        std::vector<Link> links;
        NetworkStatus expected;
    };
    const std::vector<Case> cases = {
        {"nothing but loopback", {{"lo", "unknown", "1", "772"}}, NetworkStatus::NotReachable},
        {"wired link down", {{"eth0", "down", "0"}}, NetworkStatus::NotReachable},
        {"wired link up", {{"eth0", "up", "1"}}, NetworkStatus::ReachableViaWiFi},
        {"tunnel with carrier", {{"tun0", "unknown", "1", "65534"}}, NetworkStatus::ReachableViaWiFi},
        {"unknown state without carrier", {{"tun0", "unknown", "0", "65534"}}, NetworkStatus::NotReachable},
        {"modem only", {{"wwan0", "up", "1"}}, NetworkStatus::ReachableViaWWAN},
        {"modem by device type", {{"usb0", "up", "1", "1", "DEVTYPE=wwan"}}, NetworkStatus::ReachableViaWWAN},
        {"modem and wireless", {{"wwan0", "up", "1"}, {"wlan0", "up", "1", "1", "DEVTYPE=wlan"}},
         NetworkStatus::ReachableViaWiFi},
        {"modem down, wireless up", {{"wwan0", "down", "0"}, {"wlan0", "up", "1"}}, NetworkStatus::ReachableViaWiFi},
    };
    for (const auto& c : cases) {
        FakeSysfs sys;
        for (const auto& l : c.links) sys.set(l);
        EXPECT_EQ(NetworkReachability::statusOfInterfaces(sys.root()), c.expected) << c.what;
    }
    EXPECT_EQ(NetworkReachability::statusOfInterfaces("/nonexistent/net"), NetworkStatus::NotReachable);
}

TEST(Reachability, NotifierPostsOnlyWhenTheStatusChanges) {
    FakeSysfs sys;
    sys.set({"eth0", "up", "1"});
    auto monitor = NetworkReachability::create("example.org", sys.root());
    EXPECT_EQ(monitor->hostName(), "example.org");
    int posts = 0;
    const int owner = 0;
    platform::NotificationCenter::defaultCenter().addObserver(
        &owner, NetworkReachability::kReachabilityChangedNotification, [&](const platform::Notification&) { ++posts; },
        monitor.get());
    ASSERT_TRUE(monitor->startNotifier());
    auto& loop = platform::RunLoop::main();
    loop.runFor(NetworkReachability::kPollInterval * 3);
    EXPECT_EQ(posts, 0);
    sys.set({"eth0", "down", "0"});
    loop.runFor(NetworkReachability::kPollInterval);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(monitor->currentReachabilityStatus(), NetworkStatus::NotReachable);
    monitor->stopNotifier();
    sys.set({"eth0", "up", "1"});
    loop.runFor(NetworkReachability::kPollInterval * 2);
    EXPECT_EQ(posts, 1);
    platform::NotificationCenter::defaultCenter().removeObserver(&owner);
}

TEST(Reachability, FactoryCanBeReplaced) {
    FakeSysfs sys;
    NetworkReachability::setFactory([&](const std::string& host) { return NetworkReachability::create(host, sys.root()); });
    auto monitor = NetworkReachability::reachabilityWithHostName("h");
    EXPECT_EQ(monitor->currentReachabilityStatus(), NetworkStatus::NotReachable);
    NetworkReachability::setFactory({});
}
