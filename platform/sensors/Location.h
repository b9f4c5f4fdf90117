#pragma once
// One position fix and one compass reading, as a location source delivers them.
#include "platform/foundation/Date.h"
#include "platform/sensors/LocationCoordinate2D.h"

namespace platform {

struct Location {
    LocationCoordinate2D coordinate;
    double altitude = 0.0;             // metres above sea level
    double horizontalAccuracy = -1.0;  // metres; negative: the coordinate is not valid
    double verticalAccuracy = -1.0;    // metres; negative: the altitude is not valid
    Date timestamp;                    // when the fix was taken
};

struct Heading {
    double magneticHeading = 0.0;  // degrees from magnetic north
    double trueHeading = -1.0;     // degrees from true north; negative when unknown
    double headingAccuracy = -1.0; // degrees; negative: not valid
    Date timestamp;
};

// Whether the user lets this application use the device's location.
enum class AuthorizationStatus { NotDetermined, Restricted, Denied, AuthorizedAlways, AuthorizedWhenInUse };

// Error codes of the location error domain.
inline constexpr const char* kLocationErrorDomain = "LocationErrorDomain";
inline constexpr long kLocationErrorLocationUnknown = 0;
inline constexpr long kLocationErrorDenied = 1;

}  // namespace platform
