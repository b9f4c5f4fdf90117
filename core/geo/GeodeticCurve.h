#pragma once
// The result of a geodetic calculation between two points: azimuths, distance and the apparent
// elevation of the second point seen from the first. Immutable.

namespace skyvela {

class GeodeticCurve {
public:
    GeodeticCurve(double startAzimuth, double endAzimuth, float distance, double apparentElevation)
        : startAzimuth_(startAzimuth), endAzimuth_(endAzimuth), distance_(distance),
          apparentElevation_(apparentElevation) {}

    // Degrees from north at the first point.
    double startAzimuth() const { return startAzimuth_; }
    // Degrees: the azimuth at the second point of the direction back to the first.
    double endAzimuth() const { return endAzimuth_; }
    // Metres (kept in single precision).
    double distance() const { return distance_; }
    // Degrees, with terrestrial refraction.
    double apparentElevation() const { return apparentElevation_; }

private:
    double startAzimuth_;
    double endAzimuth_;
    double distance_;
    double apparentElevation_;
};

}  // namespace skyvela
