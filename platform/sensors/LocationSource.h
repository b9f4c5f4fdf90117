#pragma once
// Where positions and compass readings come from. One source is current for the process; location
// managers made while it is current receive what it delivers, on the main run loop. Sources:
// SimulatedLocationSource (driven by tests and demonstrations) and FixedLocationSource (a place
// configured in the container, for machines without a positioning service).
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/sensors/Location.h"

namespace platform {

class LocationManager;

class LocationSource : public std::enable_shared_from_this<LocationSource> {
public:
    virtual ~LocationSource() = default;

    // The process's source: the one set last, else a FixedLocationSource reading
    // FixedLocationSource::defaultPath().
    static std::shared_ptr<LocationSource> current();
    static void setCurrent(std::shared_ptr<LocationSource> source);

    virtual bool locationServicesEnabled() const = 0;
    virtual AuthorizationStatus authorizationStatus() const = 0;
    // Asks the user for permission while in use; the answer comes as an authorization change.
    virtual void requestWhenInUseAuthorization() = 0;
    // Whether the device has a compass that can report headings.
    virtual bool headingAvailable() const { return false; }
    // The last fix this source delivered (none before the first).
    virtual std::optional<Location> lastLocation() const;

protected:
    LocationSource() = default;
    // Deliveries, posted to the main run loop: fixes and errors to the managers updating their
    // location, headings to those updating their heading, authorization changes to every manager.
    void deliverLocations(const std::vector<Location>& locations);
    void deliverHeading(const Heading& heading);
    void deliverError(const Error& error);
    void deliverAuthorizationStatus(AuthorizationStatus status);
    // Posts fixes to one manager only.
    void deliverLocationsTo(const std::shared_ptr<LocationManager>& manager, const std::vector<Location>& locations);

    // Called on the caller's thread when a manager starts its location updates.
    virtual void managerDidStartUpdatingLocation(const std::shared_ptr<LocationManager>& manager) {}

private:
    friend class LocationManager;
    void addManager(const std::shared_ptr<LocationManager>& manager);
    void removeExpiredManagers();
    std::vector<std::shared_ptr<LocationManager>> liveManagers() const;
    void rememberLast(const std::vector<Location>& locations);

    mutable std::mutex mutex_;
    std::vector<std::weak_ptr<LocationManager>> managers_;
    std::optional<Location> lastLocation_;
};

// A source that a test or a demonstration drives by hand.
class SimulatedLocationSource : public LocationSource {
public:
    static std::shared_ptr<SimulatedLocationSource> create(
        AuthorizationStatus status = AuthorizationStatus::AuthorizedWhenInUse, bool servicesEnabled = true);

    bool locationServicesEnabled() const override;
    AuthorizationStatus authorizationStatus() const override;
    void requestWhenInUseAuthorization() override;
    // A simulated device has a compass unless a test takes it away.
    bool headingAvailable() const override;
    void setHeadingAvailable(bool available);

    void setLocationServicesEnabled(bool enabled);
    // Changes the status and tells every manager, as the system does after the user's choice.
    void setAuthorizationStatus(AuthorizationStatus status);
    // The user's answer to the next permission requests; none leaves them unanswered.
    void setAnswerToAuthorizationRequest(std::optional<AuthorizationStatus> answer);
    int authorizationRequestCount() const;

    void sendLocations(const std::vector<Location>& locations) { deliverLocations(locations); }
    void sendHeading(const Heading& heading) { deliverHeading(heading); }
    void sendError(const Error& error) { deliverError(error); }

private:
    SimulatedLocationSource(AuthorizationStatus status, bool enabled) : status_(status), enabled_(enabled) {}
    mutable std::mutex stateMutex_;
    AuthorizationStatus status_;
    bool enabled_;
    bool headingAvailable_ = true;
    std::optional<AuthorizationStatus> answer_;
    int requests_ = 0;
};

// A place written in a small JSON file,
//   { "latitude": 41.38, "longitude": 2.17, "altitude": 12, "horizontalAccuracy": 25 }
// (latitude -90…90 and longitude -180…180 in degrees, required; altitude in metres and
// horizontal accuracy in metres, optional) delivered (stamped with the current time) to each
// manager that starts its updates. Without a readable file with a valid coordinate, location
// services count as off; a file that is there but cannot be used says why in problem(). No
// compass.
class FixedLocationSource : public LocationSource {
public:
    // <container>/location.json
    static std::string defaultPath();
    // The most the file may hold; it must be a regular file.
    static constexpr std::size_t kMaxFileSize = 4096;
    // Reads the file once, now.
    static std::shared_ptr<FixedLocationSource> create(const std::string& path);

    bool locationServicesEnabled() const override { return fix_.has_value(); }
    AuthorizationStatus authorizationStatus() const override {
        return fix_ ? AuthorizationStatus::AuthorizedWhenInUse : AuthorizationStatus::NotDetermined;
    }
    void requestWhenInUseAuthorization() override {}
    const std::optional<Location>& fix() const { return fix_; }
    // The configured place, delivered or not.
    std::optional<Location> lastLocation() const override { return fix_; }
    // One sentence naming the file and what is wrong with it; none when the file is fine or absent.
    const std::optional<std::string>& problem() const { return problem_; }

protected:
    void managerDidStartUpdatingLocation(const std::shared_ptr<LocationManager>& manager) override;

private:
    FixedLocationSource(std::optional<Location> fix, std::optional<std::string> problem)
        : fix_(std::move(fix)), problem_(std::move(problem)) {}
    std::optional<Location> fix_;
    std::optional<std::string> problem_;
};

}  // namespace platform
