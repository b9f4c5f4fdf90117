#pragma once
// The camera of the map engine and the viewport it gives a view of some size: centre (a map
// point), zoom level 0–22, heading (degrees clockwise from north; the direction shown at the
// top) and pitch (degrees; drawn as an orthographic tilt: screen heights shrink by cos(pitch)).
// The viewport's conversions are inline and allocation-free. Longitudes wrap: a map point is
// shown at the copy of the world nearest the centre.
#include <cmath>

#include "platform/graphics/Geometry.h"
#include "platform/map/MapGeometry.h"

namespace platform {

struct MapCamera {
    MapPoint center{kMapWorldSize / 2, kMapWorldSize / 2};
    double zoom = 1;
    double heading = 0;
    double pitch = 0;
    bool operator==(const MapCamera&) const = default;
};

class MapViewport {
public:
    MapViewport() { update(); }
    MapViewport(const MapCamera& camera, Size size) : camera_(camera), size_(size) { update(); }

    const MapCamera& camera() const { return camera_; }
    Size size() const { return size_; }
    double scale() const { return scale_; }  // view points per map point

    Point pointForMapPoint(MapPoint m) const {
        double dx = m.x - camera_.center.x;
        // Nearest copy of the world.
        if (dx > kMapWorldSize / 2) dx -= kMapWorldSize;
        else if (dx < -kMapWorldSize / 2) dx += kMapWorldSize;
        return pointForOffset(dx, m.y - camera_.center.y);
    }
    // Without choosing the nearest world copy (drawing of whole worlds side by side).
    Point pointForOffset(double dx, double dy) const {
        dx *= scale_;
        dy *= scale_;
        double sx = dx * cos_ + dy * sin_;
        double sy = (-dx * sin_ + dy * cos_) * tilt_;
        return {size_.width / 2 + sx, size_.height / 2 + sy};
    }
    Point pointForCoordinate(LocationCoordinate2D c) const { return pointForMapPoint(mapPointForCoordinate(c)); }

    MapPoint mapPointForPoint(Point p) const {
        double sx = p.x - size_.width / 2;
        double sy = (p.y - size_.height / 2) / tilt_;
        double dx = sx * cos_ - sy * sin_;
        double dy = sx * sin_ + sy * cos_;
        double x = camera_.center.x + dx / scale_;
        x = std::fmod(x, kMapWorldSize);
        if (x < 0) x += kMapWorldSize;
        return {x, camera_.center.y + dy / scale_};
    }
    LocationCoordinate2D coordinateForPoint(Point p) const { return coordinateForMapPoint(mapPointForPoint(p)); }

    // The axis-aligned map rect that holds the whole view (for culling; unwrapped x).
    MapRect visibleMapRect() const {
        double w = size_.width / scale_, h = size_.height / scale_ / tilt_;
        double ex = (std::fabs(cos_) * w + std::fabs(sin_) * h) / 2;
        double ey = (std::fabs(sin_) * w + std::fabs(cos_) * h) / 2;
        return {{camera_.center.x - ex, camera_.center.y - ey}, {2 * ex, 2 * ey}};
    }

private:
    void update() {
        scale_ = scaleForZoom(camera_.zoom);
        double h = camera_.heading * M_PI / 180.0;
        cos_ = std::cos(h);
        sin_ = std::sin(h);
        double t = std::cos(camera_.pitch * M_PI / 180.0);
        tilt_ = t > 0.05 ? t : 0.05;
    }
    MapCamera camera_;
    Size size_;
    double scale_ = 1, cos_ = 1, sin_ = 0, tilt_ = 1;
};

}  // namespace platform
