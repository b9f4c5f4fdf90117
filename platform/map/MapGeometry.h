#pragma once
// Web Mercator geometry of the map engine. The world is a square of 2^28 map points
// (kMapWorldSize): x grows eastward from the 180th meridian, y southward from about 85.05°N. At
// zoom level z the whole world is 256 · 2^z view points wide. Every function here is inline and
// allocation-free: they run for every vertex of every frame.
#include <cmath>

#include "platform/sensors/LocationCoordinate2D.h"

namespace platform {

inline constexpr double kMapWorldSize = 268435456.0;  // 2^28
inline constexpr double kMapTileSize = 256.0;
inline constexpr double kMapMinZoom = 0.0;
inline constexpr double kMapMaxZoom = 22.0;
// The latitude where the Web Mercator square ends.
inline constexpr double kMapMaxLatitude = 85.0511287798066;

struct MapPoint {
    double x = 0, y = 0;
    bool operator==(const MapPoint&) const = default;
};

struct MapSize {
    double width = 0, height = 0;
    bool operator==(const MapSize&) const = default;
};

struct MapRect {
    MapPoint origin;
    MapSize size;
    bool operator==(const MapRect&) const = default;
    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    bool isEmpty() const { return !(size.width > 0) || !(size.height > 0); }
    static MapRect world() { return {{0, 0}, {kMapWorldSize, kMapWorldSize}}; }
};

struct CoordinateSpan {
    double latitudeDelta = 0, longitudeDelta = 0;
    bool operator==(const CoordinateSpan&) const = default;
};

struct CoordinateRegion {
    LocationCoordinate2D center;
    CoordinateSpan span;
    bool operator==(const CoordinateRegion&) const = default;
};

inline MapPoint mapPointForCoordinate(LocationCoordinate2D c) {
    double lat = c.latitude;
    if (lat > kMapMaxLatitude) lat = kMapMaxLatitude;
    if (lat < -kMapMaxLatitude) lat = -kMapMaxLatitude;
    double s = std::sin(lat * M_PI / 180.0);
    double y = 0.5 - std::log((1 + s) / (1 - s)) / (4 * M_PI);
    return {(c.longitude + 180.0) / 360.0 * kMapWorldSize, y * kMapWorldSize};
}

inline LocationCoordinate2D coordinateForMapPoint(MapPoint p) {
    double lon = p.x / kMapWorldSize * 360.0 - 180.0;
    double n = M_PI - 2.0 * M_PI * p.y / kMapWorldSize;
    double lat = 180.0 / M_PI * std::atan(std::sinh(n));
    return {lat, lon};
}

// Map points per metre along a parallel at `latitude` (the Mercator scale grows with 1/cos).
inline double mapPointsPerMeterAtLatitude(double latitude) {
    return kMapWorldSize / (2 * M_PI * 6378137.0 * std::cos(latitude * M_PI / 180.0));
}

// View points per map point at zoom level z.
inline double scaleForZoom(double zoom) { return std::exp2(zoom - 20.0); }

// The zoom level at which `longitudeDelta` degrees span `width` view points. A zero, negative or
// not-a-number span or width gives the largest zoom rather than infinity (and a huge span the
// smallest), so that callers may convert the result to integers safely.
inline double zoomForLongitudeDelta(double width, double longitudeDelta) {
    if (!(width > 0) || !(longitudeDelta > 0) || !std::isfinite(longitudeDelta)) return kMapMaxZoom;
    double z = std::log2(width / kMapTileSize / longitudeDelta * 360.0);
    if (!std::isfinite(z)) return kMapMaxZoom;
    return z;
}

// Clamps a zoom level to the engine's range; not-a-number gives the smallest zoom.
inline double clampZoom(double z) {
    if (!(z >= kMapMinZoom)) return kMapMinZoom;
    if (z > kMapMaxZoom) return kMapMaxZoom;
    return z;
}

// Metres between two coordinates on the WGS84 ellipsoid (GeographicLib's inverse problem).
double metersBetweenCoordinates(LocationCoordinate2D a, LocationCoordinate2D b);
double metersBetweenMapPoints(MapPoint a, MapPoint b);

}  // namespace platform
