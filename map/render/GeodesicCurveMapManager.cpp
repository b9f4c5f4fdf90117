/*
 * Builds geodesic lines and samples them into points, with length and spacing chosen by the map's
 * rounded zoom. A map move leads to updateForZoom, which stores the new band and then tells the
 * delegate, and the delegate is expected to call back into calculatePositionsForLine for its
 * lists. Lengths are in metres, like the ellipsoid's radius.
 */
#include "map/render/GeodesicCurveMapManager.h"

#include <algorithm>
#include <cmath>

#include "map/MapView.h"

namespace skyvela {

GeodesicCurveMapManager::GeodesicCurveMapManager() : geoide_(6378137.0, 1 / 298.257223563) {}

long GeodesicCurveMapManager::lengthForZoom(int z) {
    if (z < 5) return 5000000;
    if (z <= 7) return 3000000;
    if (z <= 9) return 1000000;
    return 500000;
}

GeographicLib::GeodesicLine GeodesicCurveMapManager::geodesicLineFrom(platform::LocationCoordinate2D c, double azimuth) const {
    return geoide_.DirectLine(c.latitude, c.longitude, azimuth, static_cast<double>(geodesicLineLength_),
                              GeographicLib::Geodesic::LATITUDE | GeographicLib::Geodesic::LONGITUDE |
                                  GeographicLib::Geodesic::DISTANCE_IN);
}

// The line ends at b, so its length is the distance between the two points and does not follow the
// zoom band.
GeographicLib::GeodesicLine GeodesicCurveMapManager::geodesicLineFrom(platform::LocationCoordinate2D a,
                                                                      platform::LocationCoordinate2D b) const {
    return geoide_.InverseLine(a.latitude, a.longitude, b.latitude, b.longitude,
                               GeographicLib::Geodesic::LATITUDE | GeographicLib::Geodesic::LONGITUDE |
                                   GeographicLib::Geodesic::AZIMUTH | GeographicLib::Geodesic::DISTANCE |
                                   GeographicLib::Geodesic::DISTANCE_IN);
}

void GeodesicCurveMapManager::mapDidMove(const MapView& mapView) {
    platform::Rect f = mapView.frame();
    if (!(f.size.width > 0) || !(f.size.height > 0)) return;
    updateForZoom(mapView.zoomLevel(), mapView.viewingAngle() > 0);
}

void GeodesicCurveMapManager::updateForZoom(double zoomLevel, bool tilted) {
    if (!std::isfinite(zoomLevel)) return;
    // Clamped first because converting a double outside the range of int is undefined.
    int z = static_cast<int>(std::round(std::clamp(zoomLevel, -1000.0, 1000.0)));
    if (z == currentZoomLevelForGeodesics_ && tilted == isMapTilted_) return;
    // Stored before the band test, so the zoom stays current even when the band does not change
    // and nobody is told.
    currentZoomLevelForGeodesics_ = z;
    long L = lengthForZoom(z);
    if (L == geodesicLineLength_ && tilted == isMapTilted_) return;
    isMapTilted_ = tilted;
    geodesicLineLength_ = L;
    // Below zoom 10 a full-length line has 40 segments, such as 25000 m each for 1000000 m; from
    // 10 up it has 100 of 5000 m.
    geodesicLineSegmentLength_ = z > 9 ? 5000 : L / 40;
    // Comes last because the listener samples with the fields set above.
    if (auto d = delegate_.lock()) d->recalculateGeodesicLines();
}

// A null line leaves out untouched; a line without a finite length empties it.
void GeodesicCurveMapManager::calculatePositionsForLine(const GeographicLib::GeodesicLine* line,
                                                        GeodesicPositions& out) const {
    if (!line) return;
    out.clear();
    double s = line->Distance(), sigma = line->Arc();
    if (!std::isfinite(s) || !std::isfinite(sigma)) return;
    auto at = [&](double arc) {
        double lat = 0, lon = 0;
        line->ArcPosition(arc, lat, lon);
        out.push_back({lat, lon});
    };
    double g = static_cast<double>(geodesicLineSegmentLength_);
    if (isMapTilted_ && currentZoomLevelForGeodesics_ > 9) {
        // A tilted close view gets steps of about 50 m for the first 2000 m, then the coarse
        // spacing. For 500000 m, n is 40 and k is 10000, giving points from 0 to 2000 m; m is 100
        // and i0 is 1, so the rest run from 5000 m to the end. Starting at i0 keeps the list from
        // stepping backwards.
        long n = static_cast<long>(std::clamp(s / MaxResolutionSegmentLength, 1.0, 40.0));
        long k = static_cast<long>(std::max(s / MaxResolutionSegmentLength, 1.0));
        for (long i = 0; i <= n; ++i) at(static_cast<double>(i) * sigma / static_cast<double>(k));
        if (s > DistanceWithMaxResolution) {
            long m = static_cast<long>(std::max(s / g, 1.0));
            long i0 = static_cast<long>(DistanceWithMaxResolution / g) + 1;
            if (m >= i0)
                for (long i = i0; i <= m; ++i) at(static_cast<double>(i) * sigma / static_cast<double>(m));
        }
        return;
    }
    // Rounding down makes steps at least g long and still lands on the end: 12000 m at 5000 gives
    // two steps of 6000 m.
    long m = static_cast<long>(std::max(s / g, 1.0));
    for (long i = 0; i <= m; ++i) at(static_cast<double>(i) * sigma / static_cast<double>(m));
}

}  // namespace skyvela
