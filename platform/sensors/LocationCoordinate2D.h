#pragma once
// A place on the Earth: latitude and longitude in degrees, north and east positive.
#include <cmath>

namespace platform {

struct LocationCoordinate2D {
    double latitude = 0.0;
    double longitude = 0.0;

    bool operator==(const LocationCoordinate2D&) const = default;
};

// The coordinate that stands for "no place" (what a failed computation returns).
inline constexpr LocationCoordinate2D kLocationCoordinate2DInvalid{-180.0, -180.0};

// Latitude in [-90, 90] and longitude in [-180, 180]; never true for not-a-number.
inline bool locationCoordinate2DIsValid(LocationCoordinate2D c) {
    return c.latitude >= -90.0 && c.latitude <= 90.0 && c.longitude >= -180.0 && c.longitude <= 180.0 &&
           !(c.latitude == -180.0 && c.longitude == -180.0);
}

}  // namespace platform
