#include "platform/sensors/LocationSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sensors/LocationManager.h"

namespace platform {
namespace {

std::mutex currentMutex;
std::shared_ptr<LocationSource> currentSource;

template <class F>
void postToManagers(std::vector<std::shared_ptr<LocationManager>> managers, F f) {
    for (auto& m : managers) {
        std::weak_ptr<LocationManager> weak = m;
        RunLoop::main().post([weak, f] {
            if (auto manager = weak.lock()) f(*manager);
        });
    }
}

}  // namespace

std::shared_ptr<LocationSource> LocationSource::current() {
    std::lock_guard<std::mutex> lock(currentMutex);
    if (!currentSource) currentSource = FixedLocationSource::create(FixedLocationSource::defaultPath());
    return currentSource;
}

void LocationSource::setCurrent(std::shared_ptr<LocationSource> source) {
    std::lock_guard<std::mutex> lock(currentMutex);
    currentSource = std::move(source);
}

void LocationSource::addManager(const std::shared_ptr<LocationManager>& manager) {
    std::lock_guard<std::mutex> lock(mutex_);
    managers_.push_back(manager);
}

void LocationSource::removeExpiredManagers() {
    std::lock_guard<std::mutex> lock(mutex_);
    managers_.erase(std::remove_if(managers_.begin(), managers_.end(), [](const auto& w) { return w.expired(); }),
                    managers_.end());
}

std::vector<std::shared_ptr<LocationManager>> LocationSource::liveManagers() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::shared_ptr<LocationManager>> live;
    for (const auto& w : managers_)
        if (auto m = w.lock()) live.push_back(std::move(m));
    return live;
}

std::optional<Location> LocationSource::lastLocation() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastLocation_;
}

void LocationSource::rememberLast(const std::vector<Location>& locations) {
    if (locations.empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    lastLocation_ = locations.back();
}

void LocationSource::deliverLocations(const std::vector<Location>& locations) {
    rememberLast(locations);
    postToManagers(liveManagers(), [locations](LocationManager& m) { m.receiveLocations(locations); });
}

void LocationSource::deliverLocationsTo(const std::shared_ptr<LocationManager>& manager,
                                        const std::vector<Location>& locations) {
    rememberLast(locations);
    postToManagers({manager}, [locations](LocationManager& m) { m.receiveLocations(locations); });
}

void LocationSource::deliverHeading(const Heading& heading) {
    postToManagers(liveManagers(), [heading](LocationManager& m) { m.receiveHeading(heading); });
}

void LocationSource::deliverError(const Error& error) {
    postToManagers(liveManagers(), [error](LocationManager& m) { m.receiveError(error); });
}

void LocationSource::deliverAuthorizationStatus(AuthorizationStatus status) {
    postToManagers(liveManagers(), [status](LocationManager& m) { m.receiveAuthorizationStatus(status); });
}

// --- SimulatedLocationSource -----------------------------------------------------------------

std::shared_ptr<SimulatedLocationSource> SimulatedLocationSource::create(AuthorizationStatus status,
                                                                         bool servicesEnabled) {
    return std::shared_ptr<SimulatedLocationSource>(new SimulatedLocationSource(status, servicesEnabled));
}

bool SimulatedLocationSource::locationServicesEnabled() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return enabled_;
}

AuthorizationStatus SimulatedLocationSource::authorizationStatus() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return status_;
}

void SimulatedLocationSource::requestWhenInUseAuthorization() {
    std::optional<AuthorizationStatus> answer;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        ++requests_;
        // The system asks only while nothing was decided.
        if (status_ == AuthorizationStatus::NotDetermined) answer = answer_;
    }
    if (answer) setAuthorizationStatus(*answer);
}

bool SimulatedLocationSource::headingAvailable() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return headingAvailable_;
}

void SimulatedLocationSource::setHeadingAvailable(bool available) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    headingAvailable_ = available;
}

void SimulatedLocationSource::setLocationServicesEnabled(bool enabled) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    enabled_ = enabled;
}

void SimulatedLocationSource::setAuthorizationStatus(AuthorizationStatus status) {
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        status_ = status;
    }
    deliverAuthorizationStatus(status);
}

void SimulatedLocationSource::setAnswerToAuthorizationRequest(std::optional<AuthorizationStatus> answer) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    answer_ = answer;
}

int SimulatedLocationSource::authorizationRequestCount() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return requests_;
}

// --- FixedLocationSource ---------------------------------------------------------------------

std::string FixedLocationSource::defaultPath() { return ContainerPaths::containerDirectory() + "/location.json"; }

namespace {
std::string numberText(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
}  // namespace

std::shared_ptr<FixedLocationSource> FixedLocationSource::create(const std::string& path) {
    auto make = [](std::optional<Location> fix, std::optional<std::string> problem) {
        return std::shared_ptr<FixedLocationSource>(new FixedLocationSource(std::move(fix), std::move(problem)));
    };
    auto fail = [&](const std::string& why) {
        return make(std::nullopt, "The fixed place in " + path + " is not used: " + why + ".");
    };
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return make(std::nullopt, std::nullopt);  // no fixed place: that is fine
    // A regular file of a few KB at most, opened without waiting (a pipe or a device there never
    // holds up the start).
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail("the file cannot be read");
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail("it is not a regular file");
    }
    if (info.st_size > static_cast<off_t>(kMaxFileSize)) {
        ::close(fd);
        return fail("it is larger than " + std::to_string(kMaxFileSize / 1024) + " KB");
    }
    std::string text(kMaxFileSize + 1, '\0');
    std::size_t done = 0;
    for (;;) {
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
        if (done == text.size()) break;
    }
    ::close(fd);
    if (done > kMaxFileSize) return fail("it is larger than " + std::to_string(kMaxFileSize / 1024) + " KB");
    text.resize(done);
    auto json = Json::parse(text);
    if (!json || !json->isObject()) return fail("it is not a JSON object");
    const auto lat = json->numberForKey("latitude");
    const auto lng = json->numberForKey("longitude");
    if (!lat || !lng) return fail("it needs the numbers \"latitude\" and \"longitude\" (degrees)");
    if (!(*lat >= -90 && *lat <= 90)) return fail("the latitude " + numberText(*lat) + " is outside -90 to 90");
    if (!(*lng >= -180 && *lng <= 180))
        return fail("the longitude " + numberText(*lng) + " is outside -180 to 180");
    const auto accuracy = json->numberForKey("horizontalAccuracy");
    if (accuracy && !(*accuracy >= 0)) return fail("the horizontal accuracy must be 0 or more metres");
    const auto altitude = json->numberForKey("altitude");
    if (altitude && !std::isfinite(*altitude)) return fail("the altitude must be a finite number of metres");
    Location l;
    l.coordinate = {*lat, *lng};
    l.altitude = altitude.value_or(0.0);
    l.verticalAccuracy = json->contains("altitude") ? 10.0 : -1.0;
    l.horizontalAccuracy = accuracy.value_or(10.0);
    return make(l, std::nullopt);
}

void FixedLocationSource::managerDidStartUpdatingLocation(const std::shared_ptr<LocationManager>& manager) {
    if (!fix_) return;
    Location l = *fix_;
    l.timestamp = Date::now();
    deliverLocationsTo(manager, {l});
}

}  // namespace platform
