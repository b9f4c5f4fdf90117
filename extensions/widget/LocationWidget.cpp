/*
 * Turns one widget request into a coordinate, a name and a zone. A configured place is answered
 * from the configuration, with geocoding when it has no name. Otherwise resolveLocation() leaves a
 * completion in the wrapper, the manager's events reach it there, and handleDeviceLocation() saves
 * the fix, names it and reports. The events of one request share a RequestState, so a late fix can
 * still update the settings without a second report. Requested fixes and timeouts are delivered by
 * the main run loop, which must be running for them to arrive.
 */
#include "extensions/widget/LocationWidget.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>

#include "core/geo/LocationUtils.h"
#include "core/geo/PlacemarkSkyvela.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "core/geo/TimeZoneEstimator.h"
#include "core/geo/Vincenty.h"
#include "extensions/widget/WidgetShared.h"
#include "info/NearestPlaceGeocoder.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sensors/LocationSource.h"

namespace skyvela {
namespace {

// While set, this replaces the clock in widgetNow(). Both the timestamp of a requested fix and the
// age check of the standard services read it, so the two stay comparable.
std::optional<platform::Date> gNow;

std::optional<platform::TimeZone> savedZone(const platform::UserDefaults* settings) {
    if (!settings) return std::nullopt;
    auto id = settings->stringForKey(kTodayExtensionTimezone);
    return id ? platform::TimeZone::timeZoneWithName(*id) : std::nullopt;
}

// An absent value removes the key, so the next request finds no saved name and geocodes again.
void setString(platform::UserDefaults* settings, const char* key, const std::optional<std::string>& value) {
    if (!settings) return;
    if (value) settings->setObject(platform::PlistValue(*value), key);
    else settings->removeObjectForKey(key);
}

// Shared by the callbacks of one device request. Once `done` is set, the request has its answer or
// is waiting for the geocoder to name it, and later events must not report again.
struct RequestState {
    bool done = false;
};

// A new device fix: saved as the device's last place (its name and zone go when it moved far),
// then named, by the saved name when close, else by geocoding.
void handleDeviceLocation(const std::optional<platform::Location>& fix, const LocationServices& services,
                          const WidgetConfiguration* configuration, std::shared_ptr<RequestState> state,
                          LocationWidget::Result result) {
    platform::UserDefaults* settings = services.settings;
    // The saved place and name are read before saveDeviceCoordinate() below, which overwrites the
    // first and may remove the second.
    const auto saved = LocationWidget::savedLocation(settings);
    const auto savedAddress = settings ? settings->stringForKey(kTodayExtensionAddress) : std::nullopt;
    // The zone of the device's place is the one every other part of the application gives that
    // place; the saved one serves only when none can be found.
    auto zoneFor = [services, configuration, settings](platform::LocationCoordinate2D at) {
        // A zone set in the configuration wins even when the place is the device's own.
        if (configuration && configuration->zone) return configuration->zone;
        auto zone = services.zoneForCoordinate ? services.zoneForCoordinate(at) : std::nullopt;
        return zone ? zone : savedZone(settings);
    };
    if (!fix) {
        // Without a fix the last saved place answers with its saved name; if there is none either,
        // the coordinate is empty and just the saved zone can be given.
        if (!state->done) result(saved, savedAddress, saved ? zoneFor(*saved) : savedZone(settings));
        state->done = true;
        return;
    }
    const platform::LocationCoordinate2D c = fix->coordinate;
    const bool far = LocationWidget::saveDeviceCoordinate(settings, c);
    // The old state is kept before the request is marked as done. Marking it before geocoding
    // keeps a second event from reporting while the name is still being looked up; a fix that
    // comes after the answer is saved and named but not reported.
    const bool wasDone = state->done;
    state->done = true;
    // A move of 400 m keeps the saved name and skips the geocoder; a move of 1500 m, or a near
    // place without a saved name, goes on to geocoding.
    if (!far && savedAddress) {
        if (!wasDone) result(c, savedAddress, zoneFor(c));
        return;
    }
    auto report = [services, c, wasDone, result, zoneFor](const std::vector<platform::Placemark>& placemarks,
                                                          const std::optional<platform::Error>& error) {
        std::optional<std::string> address;
        const std::optional<platform::TimeZone> placeZone = zoneFor(c);
        if (!error && !placemarks.empty()) {
            address = PlacemarkSkyvela::cityTitle(placemarks.front());
            setString(services.settings, kTodayExtensionAddress, address);
        } else {
            // The coordinate text is shown but not saved as the name, so the next request tries
            // the geocoder again instead of taking the text for a real name.
            address = LocationUtils::latLonStringWithCoordinate(c);
            setString(services.settings, kTodayExtensionAddress, std::nullopt);
        }
        // Failed or not, the zone is the one of this place.
        setString(services.settings, kTodayExtensionTimezone,
                  placeZone ? std::optional<std::string>(placeZone->name()) : std::nullopt);
        if (services.settings) services.settings->synchronize();
        if (!wasDone) result(c, address, placeZone);
    };
    // A missing geocoder takes the same path as a failed one, so the zone is still saved and the
    // coordinate text reported.
    if (services.geocoder) services.geocoder->reverseGeocodeLocation(*fix, report);
    else report({}, platform::Error{"widget", 1, "no geocoder"});
}

}  // namespace

platform::Date widgetNow() { return gNow.value_or(platform::Date::now()); }
void setWidgetNow(std::optional<platform::Date> now) { gNow = now; }

// --- location.json ----------------------------------------------------------------------------

FileWidgetLocationManager::FileWidgetLocationManager(std::string path) : path_(std::move(path)) {}

// A new source is made for each call, so a changed file is seen without restarting.
std::optional<platform::Location> FileWidgetLocationManager::read() const {
    auto source = platform::FixedLocationSource::create(path_);
    return source->fix();
}

// Falls back to the last delivered fix when the file gives no position. The same coordinates
// return that fix with its delivery time; other coordinates, compared exactly, count as a new
// place and carry the file's modification time, so an old file can be too old for the wrapper's
// age check.
std::optional<platform::Location> FileWidgetLocationManager::location() const {
    auto current = read();
    if (!current) return last_;
    if (last_ && last_->coordinate.latitude == current->coordinate.latitude &&
        last_->coordinate.longitude == current->coordinate.longitude)
        return last_;
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0) return last_;
    current->timestamp = platform::Date::fromTimeIntervalSince1970(static_cast<double>(info.st_mtim.tv_sec) +
                                                                   static_cast<double>(info.st_mtim.tv_nsec) * 1e-9);
    return current;
}

// The answer is read from the file at each call and is never NotDetermined, so permission can
// change between two calls.
platform::AuthorizationStatus FileWidgetLocationManager::authorizationStatus() const {
    return read() ? platform::AuthorizationStatus::AuthorizedWhenInUse : platform::AuthorizationStatus::Denied;
}

bool FileWidgetLocationManager::isAuthorizedForWidgetUpdates() const {
    return authorizationStatus() == platform::AuthorizationStatus::AuthorizedWhenInUse;
}

// Each request takes a new number from the counter, and its two callbacks act only while that
// number is current. If a request takes 5, delivering the fix moves the counter to 6, so the timer
// that still holds 5 does nothing; a newer request silences an older one in the same way. The
// counter belongs to the manager, so a failed lock means the manager is gone and `this` must not
// be touched.
void FileWidgetLocationManager::requestLocation() {
    const int generation = ++*generation_;
    std::weak_ptr<int> alive = generation_;
    auto fix = read();
    // Without a usable position nothing is posted, and the timer below reports the error.
    if (fix) {
        // The fix is dated by the request and not by the file, so it counts as fresh for the
        // following requests however old the file is.
        fix->timestamp = widgetNow();
        platform::RunLoop::main().post([this, alive, generation, fix] {
            auto g = alive.lock();
            if (!g || *g != generation) return;
            ++*g;
            // Stored before the report, so a callback that asks for location() already gets this
            // fix.
            last_ = fix;
            report(LocationEvent::newLocation, fix, std::nullopt);
        });
    }
    platform::RunLoop::main().performAfterDelay(generation_.get(), kFixTimeout, [this, alive, generation] {
        auto g = alive.lock();
        if (!g || *g != generation) return;
        ++*g;
        report(LocationEvent::locationError, std::nullopt,
               platform::Error{platform::kLocationErrorDomain, platform::kLocationErrorLocationUnknown,
                               "No position came within 10 seconds."});
    });
}

// Each call of makeManager gives a separate manager with its own last fix. The settings are a
// borrowed pointer to the shared object, and the clock is read at each call, so a later
// setWidgetNow() still takes effect.
LocationServices LocationServices::standard() {
    LocationServices s;
    s.makeManager = [] {
        return std::make_shared<FileWidgetLocationManager>(platform::FixedLocationSource::defaultPath());
    };
    s.geocoder = std::make_shared<NearestPlaceGeocoder>();
    s.zoneForCoordinate = [](platform::LocationCoordinate2D c) { return TimeZoneEstimator::estimatedTimeZone(c); };
    s.settings = &skyvelaUserDefaults();
    s.now = [] { return widgetNow(); };
    return s;
}

// --- Wrapper ------------------------------------------------------------------------------------

void LocationWrapper::fetchLocation(WidgetLocationManager::Callback completion, platform::Date now) {
    // Stored before anything can report, because the manager's callback looks the handler up here.
    // One handler is held at a time, so a new request replaces the previous one.
    completionHandler = std::move(completion);
    if (!locationManager) {
        completionHandler(LocationEvent::locationChangeAuthorization, std::nullopt, std::nullopt);
        return;
    }
    if (locationManager->authorizationStatus() == platform::AuthorizationStatus::NotDetermined) return;
    if (!locationManager->isAuthorizedForWidgetUpdates()) return;
    // The limit is exclusive: with 600 s, a fix 599 s old is used and one exactly 600 s old leads
    // to a new request. A cached fix runs the completion inside this call, so the caller may have
    // its result before fetchLocation() returns.
    if (auto cached = locationManager->location(); cached && now.timeIntervalSinceDate(cached->timestamp) < maximumFixAge) {
        completionHandler(LocationEvent::newLocation, cached, std::nullopt);
        return;
    }
    locationManager->requestLocation();
}

// --- Resolution ---------------------------------------------------------------------------------

std::optional<platform::LocationCoordinate2D> LocationWidget::savedLocation(const platform::UserDefaults* settings) {
    if (!settings) return std::nullopt;
    auto lat = settings->objectForKey(kTodayExtensionLatitude);
    auto lon = settings->objectForKey(kTodayExtensionLongitude);
    if (!lat || !lon) return std::nullopt;
    const double la = lat->doubleValue(), lo = lon->doubleValue();
    // Values that are not finite or lie outside the range of degrees count as no saved place,
    // which makes the next fix far and has it named anew.
    if (!std::isfinite(la) || !std::isfinite(lo) || std::fabs(la) > 90 || std::fabs(lo) > 180) return std::nullopt;
    return platform::LocationCoordinate2D{la, lo};
}

platform::LocationCoordinate2D LocationWidget::previewLocation(const LocationServices& services) {
    // Uses a manager of its own and asks just for what is already known, so no request is started
    // and a running one is not disturbed.
    if (services.makeManager) {
        auto manager = services.makeManager();
        if (manager && manager->isAuthorizedForWidgetUpdates())
            if (auto l = manager->location()) return l->coordinate;
    }
    return placeholderLocation();
}

bool LocationWidget::isFarFromSavedLocation(const platform::UserDefaults* settings, platform::LocationCoordinate2D c) {
    const auto saved = savedLocation(settings);
    // Exactly 1000 m is still near.
    return !saved || distance(*saved, c) > kGeocodeDistance;
}

bool LocationWidget::saveDeviceCoordinate(platform::UserDefaults* settings, platform::LocationCoordinate2D c) {
    // Must be measured before the new coordinate overwrites the old one, or the distance would be
    // zero. Without settings there is no saved place, so the answer is true.
    const bool far = isFarFromSavedLocation(settings, c);
    if (!settings) return far;
    settings->setDouble(c.latitude, kTodayExtensionLatitude);
    settings->setDouble(c.longitude, kTodayExtensionLongitude);
    // A name or zone of the old place never stands beside the new coordinates.
    if (far) {
        settings->removeObjectForKey(kTodayExtensionAddress);
        settings->removeObjectForKey(kTodayExtensionTimezone);
    }
    settings->synchronize();
    return far;
}

double LocationWidget::distance(platform::LocationCoordinate2D a, platform::LocationCoordinate2D b) {
    // The axis is in metres, hence the result too; angles go in as radians. On the equator 0.01
    // degrees of longitude is about 1113 m and so far, while 0.005 degrees is about 557 m and
    // near.
    constexpr double kA = 6378137.0, kF = 1 / 298.257223563;
    constexpr double kRad = M_PI / 180;
    return vincenty::inverse(kA, kF, a.latitude * kRad, a.longitude * kRad, b.latitude * kRad, b.longitude * kRad).distance;
}

void LocationWidget::resolveLocation(const WidgetConfiguration* configuration, LocationWrapper& wrapper,
                                     const LocationServices& services, Log log, Denied denied, Result result) {
    auto state = std::make_shared<RequestState>();
    if (configuration && !configuration->usesDeviceLocation()) {
        // A chosen place keeps its own name and zone and is never saved as the device's place.
        const WidgetPlace place = *configuration->location;
        std::optional<platform::TimeZone> zone = configuration->zone;
        // The zone is looked up from the coordinate just when the configuration names none.
        if (!zone && services.zoneForCoordinate) zone = services.zoneForCoordinate(place.coordinate);
        if (place.name) {
            result(place.coordinate, place.name, zone);
            return;
        }
        if (!services.geocoder) {
            result(place.coordinate, LocationUtils::latLonStringWithCoordinate(place.coordinate), zone);
            return;
        }
        platform::Location l;
        l.coordinate = place.coordinate;
        l.horizontalAccuracy = 0;
        services.geocoder->reverseGeocodeLocation(
            l, [place, zone, result](const std::vector<platform::Placemark>& placemarks, const std::optional<platform::Error>& error) {
                std::optional<std::string> address;
                if (!error && !placemarks.empty()) address = PlacemarkSkyvela::cityTitle(placemarks.front());
                // Covers a geocoding error, an empty answer and a placemark without a city title.
                if (!address) address = LocationUtils::latLonStringWithCoordinate(place.coordinate);
                result(place.coordinate, address, zone);
            });
        return;
    }
    // The manager is made once and stays in the wrapper, so its last fix can serve later requests.
    if (!wrapper.locationManager && services.makeManager) wrapper.locationManager = services.makeManager();
    auto manager = wrapper.locationManager;
    if (!manager || !manager->isAuthorizedForWidgetUpdates()) {
        state->done = true;
        denied();
        return;
    }
    const WidgetConfiguration* config = configuration;
    // Copied because the completion may run after this function has returned.
    std::optional<WidgetConfiguration> configCopy = config ? std::optional<WidgetConfiguration>(*config) : std::nullopt;
    // Held weakly, so the completion stored in the wrapper does not keep a manager alive that the
    // wrapper has dropped.
    std::weak_ptr<WidgetLocationManager> weakManager = manager;
    auto completion = [state, services, configCopy, log, denied, result, weakManager](
                          LocationEvent event, std::optional<platform::Location> location,
                          std::optional<platform::Error> error) {
        const WidgetConfiguration* c = configCopy ? &*configCopy : nullptr;
        switch (event) {
            case LocationEvent::locationChangeAuthorization: {
                auto m = weakManager.lock();
                if (!m) return;
                const auto status = m->authorizationStatus();
                if (status == platform::AuthorizationStatus::AuthorizedWhenInUse) {
                    if (!state->done) m->requestLocation();
                } else if (status == platform::AuthorizationStatus::Denied) {
                    if (!state->done) {
                        state->done = true;
                        denied();
                    }
                }
                return;
            }
            case LocationEvent::locationError:
                // An error is logged and then handled as a missing fix, so the saved place still
                // answers.
                log(error ? error->localizedDescription : std::string());
                handleDeviceLocation(std::nullopt, services, c, state, result);
                return;
            case LocationEvent::newLocation:
                handleDeviceLocation(location, services, c, state, result);
                return;
        }
    };
    // Set before fetchLocation(), since a manager may report at once. It refers to the wrapper
    // itself and looks up the handler at each event, so the wrapper must outlive the manager's
    // reports.
    manager->setCallback([&wrapper_ = wrapper](LocationEvent e, std::optional<platform::Location> l,
                                               std::optional<platform::Error> err) {
        if (wrapper_.completionHandler) wrapper_.completionHandler(e, std::move(l), std::move(err));
    });
    wrapper.fetchLocation(completion, services.now ? services.now() : widgetNow());
}

}  // namespace skyvela
