#pragma once
// Reverse geocoding: the named parts of the place at a position. The service behind it is the
// application's choice; Geocoder is the seam (no implementation is built in).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/sensors/Location.h"

namespace platform {

struct CircularRegion {
    LocationCoordinate2D center;
    double radius = 0.0;  // metres
};

// A place as a geocoder describes it; any part may be missing.
struct Placemark {
    std::optional<std::string> name;
    std::optional<std::string> thoroughfare;
    std::optional<std::string> subThoroughfare;
    std::optional<std::string> locality;
    std::optional<std::string> subLocality;
    std::optional<std::string> administrativeArea;
    std::optional<std::string> subAdministrativeArea;
    std::optional<std::string> postalCode;
    std::optional<std::string> isoCountryCode;
    std::optional<std::string> country;
    std::optional<std::string> inlandWater;
    std::optional<std::string> ocean;
    std::vector<std::string> areasOfInterest;
    std::optional<CircularRegion> region;  // none when the region is not a circle
    std::optional<Location> location;
};

class Geocoder {
public:
    using Completion = std::function<void(const std::vector<Placemark>& placemarks, const std::optional<Error>& error)>;
    virtual ~Geocoder() = default;
    // The completion runs once, on the main run loop.
    virtual void reverseGeocodeLocation(const Location& location, Completion completion) = 0;
    virtual void cancelGeocode() = 0;
};

}  // namespace platform
