#pragma once
// Follows the device's position for one screen: asks for permission when needed, keeps the best
// fix since the start, drops stale (older than 600 s) and invalid fixes, reports each improvement
// with whether it is accurate enough, gives up after 60 s without an accepted fix, and forwards
// compass headings. Lives on the main run loop; made with create() because the location manager
// holds it as its (weak) delegate.
#include <functional>
#include <memory>
#include <optional>

#include "core/geo/PositionManagerDelegate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sensors/LocationManager.h"

namespace skyvela {

class PositionManager : public platform::LocationManagerDelegate,
                        public std::enable_shared_from_this<PositionManager> {
public:
    static constexpr double kTimeoutSeconds = 60.0;
    static constexpr double kMaximumFixAge = 600.0;
    static constexpr double kGoodAccuracyPhone = 70.0;
    static constexpr double kGoodAccuracyTablet = 200.0;

    static std::shared_ptr<PositionManager> create();
    ~PositionManager() override;

    // How the accuracy test learns that the device is a tablet (the interface layer installs the
    // device-traits test at start-up); a phone when nothing is installed.
    static void setDeviceIsPadTest(std::function<bool()> isPad);

    // Starts the updates, or asks for permission first (the updates then start when it is granted).
    // False when location cannot be used.
    bool startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdatingLocation() const { return updatingLocation_; }
    void startUpdatingHeading();
    void stopUpdatingHeading();
    bool isUpdatingHeading() const { return updatingHeading_; }

    const std::shared_ptr<platform::LocationManager>& locationManager() const { return locationManager_; }
    const std::optional<platform::Location>& currentLocation() const { return currentLocation_; }
    const std::optional<platform::Location>& bestEffortAtLocation() const { return bestEffortAtLocation_; }
    const std::optional<platform::Heading>& currentHeading() const { return currentHeading_; }
    std::weak_ptr<PositionManagerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<PositionManagerDelegate> d) { delegate_ = std::move(d); }

    // platform::LocationManagerDelegate
    void locationManagerDidUpdateLocations(platform::LocationManager& manager,
                                           const std::vector<platform::Location>& locations) override;
    void locationManagerDidFailWithError(platform::LocationManager& manager, const platform::Error& error) override;
    void locationManagerDidUpdateHeading(platform::LocationManager& manager, const platform::Heading& heading) override;
    void locationManagerDidChangeAuthorizationStatus(platform::LocationManager& manager,
                                                     platform::AuthorizationStatus status) override;
    bool locationManagerShouldDisplayHeadingCalibration(platform::LocationManager& manager) override { return true; }

private:
    PositionManager() = default;
    void startAtOnce();
    void invalidateTimer();
    void timeOut();

    std::shared_ptr<platform::LocationManager> locationManager_;
    std::optional<platform::Location> currentLocation_;
    std::optional<platform::Location> bestEffortAtLocation_;
    std::optional<platform::Heading> currentHeading_;
    bool updatingLocation_ = false;
    bool updatingHeading_ = false;
    bool hasRequestedAuthorization_ = false;
    std::shared_ptr<platform::Timer> timeOutTimer_;
    std::weak_ptr<PositionManagerDelegate> delegate_;
};

}  // namespace skyvela
