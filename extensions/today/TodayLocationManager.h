#pragma once
// The device's position as the Today panels follow it, and the services a panel needs from
// outside (its location manager, a reverse geocoder, the user's store). On the desktop the
// position is <container>/location.json: no file (or one that cannot be used) is location
// services turned off.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/TimeZone.h"
#include "platform/sensors/Geocoder.h"
#include "platform/sensors/Location.h"

namespace skyvela {

class TodayLocationManagerDelegate {
public:
    virtual ~TodayLocationManagerDelegate() = default;
    virtual void locationManagerDidChangeAuthorizationStatus(platform::AuthorizationStatus status) = 0;
    virtual void locationManagerDidUpdateLocations(const std::vector<platform::Location>& locations) = 0;
};

class TodayLocationManager {
public:
    virtual ~TodayLocationManager() = default;
    virtual bool locationServicesEnabled() const = 0;
    virtual platform::AuthorizationStatus authorizationStatus() const = 0;
    virtual std::optional<platform::Location> location() const = 0;
    virtual void requestWhenInUseAuthorization() = 0;
    virtual void startMonitoringSignificantLocationChanges() { monitoring_ = true; }
    virtual void stopMonitoringSignificantLocationChanges() { monitoring_ = false; }
    bool isMonitoring() const { return monitoring_; }
    void setDelegate(std::weak_ptr<TodayLocationManagerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<TodayLocationManagerDelegate> delegate() const { return delegate_.lock(); }

private:
    std::weak_ptr<TodayLocationManagerDelegate> delegate_;
    bool monitoring_ = false;
};

// location.json, read afresh at each question.
class FileTodayLocationManager : public TodayLocationManager {
public:
    explicit FileTodayLocationManager(std::string path) : path_(std::move(path)) {}
    bool locationServicesEnabled() const override { return true; }
    platform::AuthorizationStatus authorizationStatus() const override;
    std::optional<platform::Location> location() const override;
    void requestWhenInUseAuthorization() override {}

private:
    std::string path_;
};

struct TodayServices {
    std::function<std::shared_ptr<TodayLocationManager>()> makeLocationManager;
    std::shared_ptr<platform::Geocoder> geocoder;
    // The zone of the panels' place, the one the widgets take for it; none: this machine's.
    std::function<std::optional<platform::TimeZone>(platform::LocationCoordinate2D)> zoneForCoordinate;
    // The user's store; none: no plans.
    std::string storePath;
    // location.json, the nearest shipped place as the address, the container's store.
    static TodayServices standard();
};

}  // namespace skyvela
