#pragma once
// Geodesic lines on the WGS84 ellipsoid whose length follows the map's zoom band, sampled into
// point lists for drawing; the listener rebuilds its lists when the band or the tilt changes.
#include <memory>
#include <vector>

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>

#include "platform/sensors/LocationCoordinate2D.h"

namespace skyvela {

class MapView;
using GeodesicPositions = std::vector<platform::LocationCoordinate2D>;

class GeodesicCurveMapManagerListener {
public:
    virtual ~GeodesicCurveMapManagerListener() = default;
    virtual void recalculateGeodesicLines() = 0;
};

class GeodesicCurveMapManager {
public:
    GeodesicCurveMapManager();

    void setDelegate(std::weak_ptr<GeodesicCurveMapManagerListener> d) { delegate_ = std::move(d); }
    long geodesicLineLength() const { return geodesicLineLength_; }
    void setGeodesicLineLength(long l) { geodesicLineLength_ = l; }
    long geodesicLineSegmentLength() const { return geodesicLineSegmentLength_; }
    int currentZoomLevelForGeodesics() const { return currentZoomLevelForGeodesics_; }
    bool isMapTilted() const { return isMapTilted_; }
    const GeographicLib::Geodesic& geoide() const { return geoide_; }
    void setGeoide(const GeographicLib::Geodesic& g) { geoide_ = g; }

    static constexpr double DistanceWithMaxResolution = 2000;
    static constexpr double MaxResolutionSegmentLength = 50;

    GeographicLib::GeodesicLine geodesicLineFrom(platform::LocationCoordinate2D c, double azimuth) const;
    GeographicLib::GeodesicLine geodesicLineFrom(platform::LocationCoordinate2D a, platform::LocationCoordinate2D b) const;
    void mapDidMove(const MapView& mapView);
    // The band update itself (zoom rounded half away from zero, tilt).
    void updateForZoom(double zoomLevel, bool tilted);
    void calculatePositionsForLine(const GeographicLib::GeodesicLine* line, GeodesicPositions& out) const;

    // Length of a band's lines for a rounded zoom.
    static long lengthForZoom(int z);

private:
    GeographicLib::Geodesic geoide_;
    int currentZoomLevelForGeodesics_ = 0;
    bool isMapTilted_ = false;
    long geodesicLineLength_ = 1000000;
    long geodesicLineSegmentLength_ = 25000;
    std::weak_ptr<GeodesicCurveMapManagerListener> delegate_;
};

}  // namespace skyvela
