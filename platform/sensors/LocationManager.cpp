#include "platform/sensors/LocationManager.h"

#include "platform/sensors/LocationSource.h"

namespace platform {

std::shared_ptr<LocationManager> LocationManager::create() {
    std::shared_ptr<LocationManager> manager(new LocationManager());
    manager->source_ = LocationSource::current();
    manager->source_->addManager(manager);
    return manager;
}

LocationManager::~LocationManager() {
    if (source_) source_->removeExpiredManagers();
}

bool LocationManager::locationServicesEnabled() { return LocationSource::current()->locationServicesEnabled(); }

AuthorizationStatus LocationManager::authorizationStatus() { return LocationSource::current()->authorizationStatus(); }

bool LocationManager::headingAvailable() { return LocationSource::current()->headingAvailable(); }

void LocationManager::requestWhenInUseAuthorization() { source_->requestWhenInUseAuthorization(); }

void LocationManager::startUpdatingLocation() {
    updatingLocation_ = true;
    source_->managerDidStartUpdatingLocation(shared_from_this());
}

void LocationManager::stopUpdatingLocation() { updatingLocation_ = false; }

void LocationManager::startUpdatingHeading() { updatingHeading_ = true; }

void LocationManager::stopUpdatingHeading() { updatingHeading_ = false; }

void LocationManager::receiveLocations(const std::vector<Location>& locations) {
    if (!updatingLocation_ || locations.empty()) return;
    location_ = locations.back();
    if (auto d = delegate_.lock()) d->locationManagerDidUpdateLocations(*this, locations);
}

void LocationManager::receiveHeading(const Heading& heading) {
    if (!updatingHeading_) return;
    if (auto d = delegate_.lock()) d->locationManagerDidUpdateHeading(*this, heading);
}

void LocationManager::receiveError(const Error& error) {
    if (!updatingLocation_) return;
    if (auto d = delegate_.lock()) d->locationManagerDidFailWithError(*this, error);
}

void LocationManager::receiveAuthorizationStatus(AuthorizationStatus status) {
    if (auto d = delegate_.lock()) d->locationManagerDidChangeAuthorizationStatus(*this, status);
}

}  // namespace platform
