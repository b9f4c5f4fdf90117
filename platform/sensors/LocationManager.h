#pragma once
// The application's handle on the device's location and compass: it asks for permission, starts and
// stops location and heading updates and hands what the current LocationSource delivers to its
// delegate, always on the main run loop. A manager is bound to the source that is current when it
// is created.
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/sensors/Location.h"

namespace platform {

class LocationManager;
class LocationSource;

class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    // New fixes, oldest first.
    virtual void locationManagerDidUpdateLocations(LocationManager& manager, const std::vector<Location>& locations) {}
    virtual void locationManagerDidFailWithError(LocationManager& manager, const Error& error) {}
    virtual void locationManagerDidUpdateHeading(LocationManager& manager, const Heading& heading) {}
    virtual void locationManagerDidChangeAuthorizationStatus(LocationManager& manager, AuthorizationStatus status) {}
    // Whether the system may show its compass-calibration screen; not by default.
    virtual bool locationManagerShouldDisplayHeadingCalibration(LocationManager& manager) { return false; }
};

class LocationManager : public std::enable_shared_from_this<LocationManager> {
public:
    static constexpr double kLocationAccuracyBest = -1.0;
    static constexpr double kHeadingFilterNone = -1.0;

    static std::shared_ptr<LocationManager> create();
    ~LocationManager();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    // Of the current source.
    static bool locationServicesEnabled();
    static AuthorizationStatus authorizationStatus();
    // Whether the current source has a compass (a fixed place has none).
    static bool headingAvailable();

    std::weak_ptr<LocationManagerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) { delegate_ = std::move(delegate); }
    double desiredAccuracy() const { return desiredAccuracy_; }
    void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }
    // Degrees of change before a new heading is reported.
    double headingFilter() const { return headingFilter_; }
    void setHeadingFilter(double degrees) { headingFilter_ = degrees; }

    // Every source here can ask for permission while the application is in use.
    bool canRequestWhenInUseAuthorization() const { return true; }
    // The answer arrives as an authorization change.
    void requestWhenInUseAuthorization();

    void startUpdatingLocation();
    void stopUpdatingLocation();
    void startUpdatingHeading();
    void stopUpdatingHeading();
    bool isUpdatingLocation() const { return updatingLocation_; }
    bool isUpdatingHeading() const { return updatingHeading_; }

    // The last fix delivered to this manager.
    const std::optional<Location>& location() const { return location_; }
    const std::shared_ptr<LocationSource>& source() const { return source_; }

private:
    friend class LocationSource;
    LocationManager() = default;
    void receiveLocations(const std::vector<Location>& locations);
    void receiveHeading(const Heading& heading);
    void receiveError(const Error& error);
    void receiveAuthorizationStatus(AuthorizationStatus status);

    std::shared_ptr<LocationSource> source_;
    std::weak_ptr<LocationManagerDelegate> delegate_;
    double desiredAccuracy_ = kLocationAccuracyBest;
    double headingFilter_ = 1.0;
    bool updatingLocation_ = false;
    bool updatingHeading_ = false;
    std::optional<Location> location_;
};

}  // namespace platform
