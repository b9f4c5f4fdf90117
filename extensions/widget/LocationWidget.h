#pragma once
// Which place a widget shows for one timeline request: the configured place, else a device fix no
// older than 600 s, else one new fix, else the last place saved. The device's last place, its
// name and its zone are kept in the shared settings under the "today_extension_" keys; a
// configured place is never saved there. Reverse geocoding runs only when the place moved more
// than 1000 m. Results come through callbacks, at most one of denied and result, at most once.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sensors/Geocoder.h"
#include "platform/sensors/Location.h"
#include "extensions/widget/WidgetConfiguration.h"

namespace skyvela {

inline constexpr const char* kTodayExtensionLatitude = "today_extension_latitude";
inline constexpr const char* kTodayExtensionLongitude = "today_extension_longitude";
inline constexpr const char* kTodayExtensionAddress = "today_extension_address";
inline constexpr const char* kTodayExtensionTimezone = "today_extension_timezone";

enum class LocationEvent { newLocation, locationError, locationChangeAuthorization };

// The device's position as the widgets see it.
class WidgetLocationManager {
public:
    using Callback = std::function<void(LocationEvent, std::optional<platform::Location>, std::optional<platform::Error>)>;
    virtual ~WidgetLocationManager() = default;
    virtual platform::AuthorizationStatus authorizationStatus() const = 0;
    virtual bool isAuthorizedForWidgetUpdates() const = 0;
    // The last fix known without asking, if any.
    virtual std::optional<platform::Location> location() const = 0;
    // Asks for one fix; it (or an error) comes through the callback.
    virtual void requestLocation() = 0;
    void setCallback(Callback callback) { callback_ = std::move(callback); }

protected:
    void report(LocationEvent e, std::optional<platform::Location> l, std::optional<platform::Error> err) {
        if (callback_) callback_(e, std::move(l), std::move(err));
    }

private:
    Callback callback_;
};

// The place written in <container>/location.json: read afresh for each request; no file (or a
// file that cannot be used) means location services are off. A requested fix comes on the main
// loop; one that does not come within 10 s is reported as an error. The file is the machine's
// positioning service: when it names another place than the last fix, that place is the cached
// location, dated when the file was written (so a widget left running follows a new file at
// once instead of keeping the old fix for its 600 s).
class FileWidgetLocationManager : public WidgetLocationManager {
public:
    explicit FileWidgetLocationManager(std::string path);
    platform::AuthorizationStatus authorizationStatus() const override;
    bool isAuthorizedForWidgetUpdates() const override;
    std::optional<platform::Location> location() const override;
    void requestLocation() override;
    static constexpr double kFixTimeout = 10.0;

private:
    std::optional<platform::Location> read() const;
    std::string path_;
    std::optional<platform::Location> last_;
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

// What a request needs from outside: the device's location manager, a reverse geocoder, the
// zone of a coordinate, the settings and the clock.
struct LocationServices {
    std::function<std::shared_ptr<WidgetLocationManager>()> makeManager;
    std::shared_ptr<platform::Geocoder> geocoder;
    std::function<std::optional<platform::TimeZone>(platform::LocationCoordinate2D)> zoneForCoordinate;
    platform::UserDefaults* settings = nullptr;
    std::function<platform::Date()> now;
    // The services of this machine: location.json, the nearest shipped place, the zone the shipped
    // zone map gives the place (TimeZoneEstimator), the shared settings.
    static LocationServices standard();
};

// Owns the device's location manager of one provider and the completion of its last request.
class LocationWrapper {
public:
    std::shared_ptr<WidgetLocationManager> locationManager;
    WidgetLocationManager::Callback completionHandler;
    double maximumFixAge = 600.0;
    // Asks for a location (see LocationWidget).
    void fetchLocation(WidgetLocationManager::Callback completion, platform::Date now);
};

class LocationWidget {
public:
    using Log = std::function<void(const std::string&)>;
    using Denied = std::function<void()>;
    using Result = std::function<void(std::optional<platform::LocationCoordinate2D>, std::optional<std::string>,
                                      std::optional<platform::TimeZone>)>;
    static constexpr double kGeocodeDistance = 1000.0;  // metres

    static void resolveLocation(const WidgetConfiguration* configuration, LocationWrapper& wrapper,
                                const LocationServices& services, Log log, Denied denied, Result result);
    // The device's last place from the settings; none when either coordinate is missing.
    static std::optional<platform::LocationCoordinate2D> savedLocation(const platform::UserDefaults* settings);
    // For snapshots: the device's known location when allowed, else the placeholder place.
    static platform::LocationCoordinate2D previewLocation(const LocationServices& services);
    // Whether a coordinate lies more than 1000 m from the device's saved place (or none is saved).
    static bool isFarFromSavedLocation(const platform::UserDefaults* settings, platform::LocationCoordinate2D c);
    // Saves the device's coordinate; a far move also drops the saved name and zone in the same
    // step, so they never stand beside the new coordinate. Returns whether it was far.
    static bool saveDeviceCoordinate(platform::UserDefaults* settings, platform::LocationCoordinate2D c);
    // Metres between two coordinates on the WGS84 ellipsoid.
    static double distance(platform::LocationCoordinate2D a, platform::LocationCoordinate2D b);
};

}  // namespace skyvela
