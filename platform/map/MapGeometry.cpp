#include "platform/map/MapGeometry.h"

#include <GeographicLib/Geodesic.hpp>

namespace platform {

double metersBetweenCoordinates(LocationCoordinate2D a, LocationCoordinate2D b) {
    double s12 = 0;
    GeographicLib::Geodesic::WGS84().Inverse(a.latitude, a.longitude, b.latitude, b.longitude, s12);
    return std::isfinite(s12) ? s12 : 0;
}

double metersBetweenMapPoints(MapPoint a, MapPoint b) {
    return metersBetweenCoordinates(coordinateForMapPoint(a), coordinateForMapPoint(b));
}

}  // namespace platform
