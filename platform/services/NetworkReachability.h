#pragma once
// Whether the network can be reached, and over what: not at all, over an unmetered link (Wi-Fi or
// a wired network) or over the cellular network. A monitor is made for a host name; while its
// notifier runs it looks at the system's network interfaces every few seconds and posts
// kReachabilityChangedNotification (object: the monitor) on the default centre when the status
// changed. The host is kept for the caller; the status comes from the interfaces' state, so
// nothing is sent over the network to find it out.
#include <functional>
#include <memory>
#include <string>

namespace platform {

enum class NetworkStatus : long { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

class NetworkReachability : public std::enable_shared_from_this<NetworkReachability> {
public:
    static constexpr const char* kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";
    static constexpr double kPollInterval = 2.0;

    // A monitor for `host`, made by the installed factory (the system's interfaces by default).
    static std::shared_ptr<NetworkReachability> reachabilityWithHostName(const std::string& host);
    using Factory = std::function<std::shared_ptr<NetworkReachability>(const std::string& host)>;
    // Installs another maker (tests); an empty one puts the system's back.
    static void setFactory(Factory factory);
    // A monitor reading the interfaces below `sysfsRoot` (the system's: "/sys/class/net").
    static std::shared_ptr<NetworkReachability> create(const std::string& host,
                                                       const std::string& sysfsRoot = "/sys/class/net");

    virtual ~NetworkReachability();
    const std::string& hostName() const { return host_; }
    virtual NetworkStatus currentReachabilityStatus() const;
    // Starts watching on the main run loop; true when it runs.
    virtual bool startNotifier();
    virtual void stopNotifier();

    // The status the interfaces below `root` show: a link that is up (loopback aside) counts;
    // a cellular modem ("wwan" device type or name) gives ReachableViaWWAN unless another link is
    // up, which gives ReachableViaWiFi.
    static NetworkStatus statusOfInterfaces(const std::string& root);

protected:
    NetworkReachability(std::string host, std::string sysfsRoot);
    // Posts the change notification with this monitor as object.
    void postChange();

private:
    void poll();
    std::string host_;
    std::string root_;
    bool running_ = false;
    NetworkStatus last_ = NetworkStatus::NotReachable;
};

}  // namespace platform
