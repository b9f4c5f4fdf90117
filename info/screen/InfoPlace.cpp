#include "info/screen/InfoPlace.h"

#include "core/geo/LocationManagerSkyvela.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "core/geo/TimeZoneEstimator.h"
#include "info/LocationInfoQuboData.h"
#include "info/screen/LocationInfoQuboSettingsViewController.h"
#include "platform/sensors/LocationSource.h"

namespace skyvela {

std::optional<platform::Location> currentDevicePlace() {
    if (!LocationManagerSkyvela::locationServicesEnabledOrAuthorized()) return std::nullopt;
    const auto source = platform::LocationSource::current();
    if (!source) return std::nullopt;
    if (auto fixed = std::dynamic_pointer_cast<platform::FixedLocationSource>(source)) return fixed->fix();
    return source->lastLocation();
}

bool followDeviceOnFirstUse() {
    auto& defaults = skyvelaUserDefaults();
    if (defaults.objectForKey(kBodyInfoTrackLocationKey) || defaults.dataForKey(kBodyInfoLocationKey)) return false;
    if (!currentDevicePlace()) return false;
    defaults.setBool(true, kBodyInfoTrackLocationKey);
    defaults.synchronize();
    return true;
}

InfoPlace infoPlace() {
    auto& defaults = skyvelaUserDefaults();
    const auto data = LocationInfoQuboData::create();
    InfoPlace place;
    const bool following = defaults.boolForKey(kBodyInfoTrackLocationKey);
    if (following) place.location = currentDevicePlace();
    if (!place.location) place.location = data->location();
    if (!place.location) place.location = currentDevicePlace();
    if (data->autoDetectTimeZone() && place.location) {
        place.zone = TimeZoneEstimator::estimatedTimeZone(place.location->coordinate);
    } else if (!data->autoDetectTimeZone()) {
        if (const auto name = defaults.stringForKey(kBodyInfoTimezoneKey)) place.zone = platform::TimeZone::timeZoneWithName(*name);
    }
    return place;
}

InfoPlace applyInfoPlace() {
    followDeviceOnFirstUse();
    InfoPlace place = infoPlace();
    if (place.zone) applyWorkingTimeZone(*place.zone);
    return place;
}

}  // namespace skyvela
