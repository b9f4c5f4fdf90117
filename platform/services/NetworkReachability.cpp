#include "platform/services/NetworkReachability.h"

#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace platform {
namespace {

std::mutex& factoryMutex() {
    static std::mutex m;
    return m;
}
NetworkReachability::Factory& factory() {
    static NetworkReachability::Factory f;
    return f;
}

std::string readFirstLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    return line;
}

bool fileContainsLine(const std::filesystem::path& path, const std::string& wanted) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line == wanted) return true;
    return false;
}

}  // namespace

NetworkReachability::NetworkReachability(std::string host, std::string sysfsRoot)
    : host_(std::move(host)), root_(std::move(sysfsRoot)) {}

NetworkReachability::~NetworkReachability() { RunLoop::main().cancelPerforms(this); }

std::shared_ptr<NetworkReachability> NetworkReachability::create(const std::string& host, const std::string& sysfsRoot) {
    return std::shared_ptr<NetworkReachability>(new NetworkReachability(host, sysfsRoot));
}

std::shared_ptr<NetworkReachability> NetworkReachability::reachabilityWithHostName(const std::string& host) {
    Factory f;
    {
        std::lock_guard<std::mutex> lock(factoryMutex());
        f = factory();
    }
    return f ? f(host) : create(host);
}

void NetworkReachability::setFactory(Factory f) {
    std::lock_guard<std::mutex> lock(factoryMutex());
    factory() = std::move(f);
}

NetworkStatus NetworkReachability::statusOfInterfaces(const std::string& root) {
    namespace fs = std::filesystem;
    std::error_code ec;
    bool unmetered = false, cellular = false;
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        const fs::path dir = entry.path();
        const std::string name = dir.filename().string();
        if (readFirstLine(dir / "type") == "772" || name == "lo") continue;  // loopback
        const std::string state = readFirstLine(dir / "operstate");
        const bool up = state == "up" || (state == "unknown" && readFirstLine(dir / "carrier") == "1");
        if (!up) continue;
        const bool wwan = name.rfind("wwan", 0) == 0 || fileContainsLine(dir / "uevent", "DEVTYPE=wwan");
        (wwan ? cellular : unmetered) = true;
    }
    if (unmetered) return NetworkStatus::ReachableViaWiFi;
    if (cellular) return NetworkStatus::ReachableViaWWAN;
    return NetworkStatus::NotReachable;
}

NetworkStatus NetworkReachability::currentReachabilityStatus() const { return statusOfInterfaces(root_); }

bool NetworkReachability::startNotifier() {
    if (running_) return true;
    running_ = true;
    last_ = currentReachabilityStatus();
    RunLoop::main().performAfterDelay(this, kPollInterval, [this] { poll(); });
    return true;
}

void NetworkReachability::stopNotifier() {
    running_ = false;
    RunLoop::main().cancelPerforms(this);
}

void NetworkReachability::poll() {
    if (!running_) return;
    const NetworkStatus now = currentReachabilityStatus();
    RunLoop::main().performAfterDelay(this, kPollInterval, [this] { poll(); });
    if (now != last_) {
        last_ = now;
        postChange();
    }
}

void NetworkReachability::postChange() {
    NotificationCenter::defaultCenter().postNotificationName(kReachabilityChangedNotification, this);
}

}  // namespace platform
