#include "extensions/today/TodayLocationManager.h"

#include "core/geo/TimeZoneEstimator.h"
#include "info/NearestPlaceGeocoder.h"
#include "platform/foundation/ContainerPaths.h"
#include "platform/sensors/LocationSource.h"

namespace skyvela {

platform::AuthorizationStatus FileTodayLocationManager::authorizationStatus() const {
    return location() ? platform::AuthorizationStatus::AuthorizedWhenInUse : platform::AuthorizationStatus::Denied;
}

std::optional<platform::Location> FileTodayLocationManager::location() const {
    return platform::FixedLocationSource::create(path_)->fix();
}

TodayServices TodayServices::standard() {
    TodayServices s;
    s.makeLocationManager = [] {
        return std::make_shared<FileTodayLocationManager>(platform::FixedLocationSource::defaultPath());
    };
    s.geocoder = std::make_shared<NearestPlaceGeocoder>();
    s.zoneForCoordinate = [](platform::LocationCoordinate2D c) { return TimeZoneEstimator::estimatedTimeZone(c); };
    s.storePath = platform::ContainerPaths::containerDirectory() + "/Skyvela.sqlite";
    return s;
}

}  // namespace skyvela
