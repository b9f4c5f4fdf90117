#pragma once
// A location fix as a keyed archive (class "CLLocation"): coordinate, altitude, both accuracies
// and the time of the fix. Used for the place stored under "body_info_location".
#include <optional>

#include "platform/foundation/PropertyList.h"
#include "platform/sensors/Geocoder.h"
#include "platform/sensors/Location.h"

namespace skyvela {

struct LocationArchive {
    static platform::Data archivedDataWithLocation(const platform::Location& location);
    // None for data that is no archive of a location, or whose coordinate is not valid.
    static std::optional<platform::Location> locationFromData(const platform::Data& data);

    // A reverse-geocoded place (class "CLPlacemark"): its named parts and its location.
    static platform::Data archivedDataWithPlacemark(const platform::Placemark& placemark);
    static std::optional<platform::Placemark> placemarkFromData(const platform::Data& data);
};

}  // namespace skyvela
