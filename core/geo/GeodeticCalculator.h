#pragma once
// Distances and azimuths between two points with altitudes on the WGS84 ellipsoid (Vincenty's
// inverse formula on the ellipsoid scaled to the points' mean altitude), the apparent elevation of
// the second point seen from the first with terrestrial refraction (coefficient 1/7), the Earth's
// radius at a latitude, and the line-of-sight formulas of the planner's second pin. No state.
#include "core/geo/GeodeticCurve.h"
#include "platform/sensors/LocationCoordinate2D.h"

namespace skyvela {

class GeodeticCalculator {
public:
    static constexpr double kSemiMajorAxis = 6378137.0;
    static constexpr double kFlattening = 0.0033528106647474805;
    static constexpr double kEccentricitySquared = 0.0066943799901413165;

    // Points never fail: without convergence (nearly antipodal points, or both on one meridian)
    // the azimuths are north or south by the latitudes, and 0 for two points at one place. The
    // apparent elevation is computed whenever the points are apart on the surface.
    GeodeticCurve geodeticCurveBetweenSource(platform::LocationCoordinate2D source, double sourceAltitude,
                                             platform::LocationCoordinate2D destination,
                                             double destinationAltitude) const;

    // Metres.
    double calculateEarthRadiusForLatitude(double latitude) const;

    // The height above the second pin's ground at which the line of sight towards a body of
    // elevation `sunMoonElevation` (degrees) passes; d the surface distance between the pins, R the
    // Earth's radius, h1 and h2 the pins' altitudes (metres). Writes the distance along the line of
    // sight through `distanceToObject` (may be null).
    double calculateHeightAboveTerrainWithPin2PinDistance(double d, double R, double sunMoonElevation,
                                                          double redPinAltitude, double blackPinAltitude,
                                                          double* distanceToObject) const;

    // The inverse: the elevation (degrees) at which the observer sees the point `apparentHeight`
    // metres above the second pin's ground.
    double calculateElevationAboveTerrainWithPin2PinDistance(double d, double R, double apparentHeight,
                                                             double redPinAltitude, double blackPinAltitude) const;
};

}  // namespace skyvela
