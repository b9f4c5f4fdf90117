#include "info/LocationInfoQuboGeocoding.h"

#include "core/geo/LocationUtils.h"

namespace skyvela {
namespace {
LocationInfoQuboGeocoding::Factory& factory() {
    static LocationInfoQuboGeocoding::Factory f;
    return f;
}
}  // namespace

void LocationInfoQuboGeocoding::setGeocoderFactory(Factory f) { factory() = std::move(f); }

std::unique_ptr<platform::Geocoder> LocationInfoQuboGeocoding::makeGeocoder() {
    return factory() ? factory()() : nullptr;
}

double LocationInfoQuboGeocoding::distanceBetween(platform::LocationCoordinate2D a, platform::LocationCoordinate2D b) {
    if (a.latitude == b.latitude && a.longitude == b.longitude) return 0;
    return LocationUtils::greatCircleDistanceWithSource(a, b) * 1000.0;
}

}  // namespace skyvela
