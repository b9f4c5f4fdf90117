#include "core/geo/PositionManager.h"

#include <mutex>

#include "platform/foundation/Date.h"

namespace skyvela {
namespace {

std::mutex padMutex;
std::function<bool()> padTest;

bool deviceIsPad() {
    std::lock_guard<std::mutex> lock(padMutex);
    return padTest ? padTest() : false;
}

}  // namespace

void PositionManager::setDeviceIsPadTest(std::function<bool()> isPad) {
    std::lock_guard<std::mutex> lock(padMutex);
    padTest = std::move(isPad);
}

std::shared_ptr<PositionManager> PositionManager::create() {
    std::shared_ptr<PositionManager> m(new PositionManager());
    m->locationManager_ = platform::LocationManager::create();
    m->locationManager_->setDelegate(m);
    m->locationManager_->setDesiredAccuracy(platform::LocationManager::kLocationAccuracyBest);
    m->locationManager_->setHeadingFilter(0.0);
    return m;
}

PositionManager::~PositionManager() {
    locationManager_->setDelegate({});
    locationManager_->stopUpdatingHeading();
    locationManager_->stopUpdatingLocation();
    invalidateTimer();
}

bool PositionManager::startUpdatingLocation() {
    bestEffortAtLocation_.reset();
    const auto status = platform::LocationManager::authorizationStatus();
    if (!platform::LocationManager::locationServicesEnabled() || status == platform::AuthorizationStatus::Denied) {
        locationManager_->stopUpdatingLocation();
        return false;
    }
    if (status == platform::AuthorizationStatus::NotDetermined && locationManager_->canRequestWhenInUseAuthorization()) {
        hasRequestedAuthorization_ = true;
        locationManager_->requestWhenInUseAuthorization();
        return true;
    }
    startAtOnce();
    return true;
}

void PositionManager::startAtOnce() {
    locationManager_->startUpdatingLocation();
    invalidateTimer();
    std::weak_ptr<PositionManager> weak = weak_from_this();
    timeOutTimer_ = platform::RunLoop::main().scheduleTimer(kTimeoutSeconds, false, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->timeOut();
    });
    updatingLocation_ = true;
}

void PositionManager::invalidateTimer() {
    if (timeOutTimer_) timeOutTimer_->invalidate();
    timeOutTimer_.reset();
}

void PositionManager::timeOut() {
    timeOutTimer_.reset();
    auto self = shared_from_this();  // the delegate may drop its last reference
    if (auto d = delegate_.lock()) d->positionManagerDidTimeoutUpdatingLocation(*this);
    stopUpdatingLocation();
}

void PositionManager::stopUpdatingLocation() {
    invalidateTimer();
    locationManager_->stopUpdatingLocation();
    updatingLocation_ = false;
}

void PositionManager::startUpdatingHeading() {
    locationManager_->startUpdatingHeading();
    locationManager_->setHeadingFilter(1.0);
    updatingHeading_ = true;
}

void PositionManager::stopUpdatingHeading() {
    locationManager_->stopUpdatingHeading();
    updatingHeading_ = false;
}

void PositionManager::locationManagerDidUpdateLocations(platform::LocationManager&,
                                                        const std::vector<platform::Location>& locations) {
    if (locations.empty()) return;
    const platform::Location& fix = locations.back();
    const double age = platform::Date::now().timeIntervalSinceDate(fix.timestamp);
    if (fix.horizontalAccuracy < 0.0 || age > kMaximumFixAge) return;

    invalidateTimer();
    currentLocation_ = fix;
    if (!updatingHeading_ && bestEffortAtLocation_ && bestEffortAtLocation_->horizontalAccuracy <= fix.horizontalAccuracy)
        return;
    bestEffortAtLocation_ = fix;
    const double threshold = deviceIsPad() ? kGoodAccuracyTablet : kGoodAccuracyPhone;
    auto self = shared_from_this();
    if (auto d = delegate_.lock()) d->positionManagerDidUpdateToLocationGoodAccuracy(*this, fix, fix.horizontalAccuracy < threshold);
}

void PositionManager::locationManagerDidFailWithError(platform::LocationManager&, const platform::Error& error) {
    if (error.domain != platform::kLocationErrorDomain || error.code != platform::kLocationErrorDenied) return;
    stopUpdatingLocation();
    auto self = shared_from_this();
    if (auto d = delegate_.lock()) d->positionManagerDidDeniedLocatingPosition(*this);
}

void PositionManager::locationManagerDidUpdateHeading(platform::LocationManager&, const platform::Heading& heading) {
    currentHeading_ = heading;
    auto self = shared_from_this();
    if (auto d = delegate_.lock()) d->positionManagerDidUpdateHeading(*this, heading);
}

void PositionManager::locationManagerDidChangeAuthorizationStatus(platform::LocationManager&,
                                                                  platform::AuthorizationStatus status) {
    if (!hasRequestedAuthorization_ || status == platform::AuthorizationStatus::NotDetermined) return;
    hasRequestedAuthorization_ = false;
    if (status == platform::AuthorizationStatus::Denied) {
        auto self = shared_from_this();
        if (auto d = delegate_.lock()) d->positionManagerDidDeniedLocatingPosition(*this);
    } else if (platform::LocationManager::locationServicesEnabled()) {
        startAtOnce();
    }
}

}  // namespace skyvela
