#pragma once
// Where the information screens get their reverse geocoder: the application installs a factory at
// start-up; without one no place gets a name and the coordinates show.
#include <functional>
#include <memory>

#include "platform/sensors/Geocoder.h"

namespace skyvela {

struct LocationInfoQuboGeocoding {
    using Factory = std::function<std::unique_ptr<platform::Geocoder>()>;
    static void setGeocoderFactory(Factory factory);
    // None when no factory is installed.
    static std::unique_ptr<platform::Geocoder> makeGeocoder();
    // Metres between two coordinates (great circle).
    static double distanceBetween(platform::LocationCoordinate2D a, platform::LocationCoordinate2D b);
};

}  // namespace skyvela
