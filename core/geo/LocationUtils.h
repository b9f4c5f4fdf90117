#pragma once
// Stateless services on coordinates: great-circle distance, destination point, initial bearing,
// distance to the horizon, the compass point of a bearing and the texts of a coordinate in the
// user's chosen format. Angles in degrees; coordinates north and east positive.
#include <string>

#include "platform/sensors/LocationCoordinate2D.h"

namespace skyvela {

class LocationUtils {
public:
    // Formats of "global_coordinate_system".
    enum CoordinateSystem : unsigned { DecimalDegrees = 0, DegreesDecimalMinutes = 1, DegreesMinutesSeconds = 2 };

    // Kilometres along a sphere of radius 6378.137 km (spherical law of cosines).
    static double greatCircleDistanceWithSource(platform::LocationCoordinate2D source,
                                                platform::LocationCoordinate2D destination);
    // Vincenty's direct formula on WGS84; the invalid coordinate when it does not settle.
    static platform::LocationCoordinate2D calculateDerivedPositionFromSource(platform::LocationCoordinate2D source,
                                                                            float range, float bearing);
    // Degrees in [0, 360), spherical.
    static float initialBearingFrom(platform::LocationCoordinate2D source, platform::LocationCoordinate2D destination);
    // Kilometres to the horizon from a height in metres, with refraction (k = 1/7).
    static float distanceToHorizon(float height);
    // The localized abbreviation of the compass point (eight points).
    static std::string cardinalNameForBearing(double bearing);

    // The text in the format chosen in the settings ("global_coordinate_system").
    static std::string latLonStringWithCoordinate(platform::LocationCoordinate2D coordinate);
    // 0 decimal degrees, 1 degrees and decimal minutes, anything else degrees, minutes and seconds;
    // decimal marks follow the current locale. Minutes and seconds that round up to 60 carry into
    // the next unit.
    static std::string latLonStringWithCoordinate(platform::LocationCoordinate2D coordinate,
                                                  unsigned coordSystem);
    // "latitude, longitude" with 6 decimals and "." whatever the locale (pasteboard, other apps).
    static std::string decimalLatLonStringWithCoordinate(platform::LocationCoordinate2D coordinate);
};

}  // namespace skyvela
