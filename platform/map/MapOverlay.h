#pragma once
// Shapes drawn over the base map and the tiles, in map coordinates: polylines, polygons with
// holes, circles (a radius in metres) and images laid over a map rect. Each carries its own
// look; the engine draws them in the order they were added.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/map/MapCamera.h"

namespace platform {

class GraphicsContext;

struct OverlayStyle {
    std::optional<Color> strokeColor;
    std::optional<Color> fillColor;
    double lineWidth = 1;
    std::vector<double> lineDash;
};

class MapOverlay {
public:
    virtual ~MapOverlay() = default;
    OverlayStyle style;
    std::string title;
    // Map rect around the shape (unwrapped x), for culling.
    virtual MapRect boundingMapRect() const = 0;
    virtual void draw(GraphicsContext& context, const MapViewport& viewport) const = 0;
};

class MapPolyline : public MapOverlay {
public:
    static std::shared_ptr<MapPolyline> create(std::vector<LocationCoordinate2D> coordinates);
    const std::vector<LocationCoordinate2D>& coordinates() const { return coordinates_; }
    MapRect boundingMapRect() const override { return bounds_; }
    void draw(GraphicsContext& context, const MapViewport& viewport) const override;

protected:
    explicit MapPolyline(std::vector<LocationCoordinate2D> c);
    std::vector<LocationCoordinate2D> coordinates_;
    std::vector<MapPoint> points_;
    MapRect bounds_;
};

class MapPolygon : public MapOverlay {
public:
    static std::shared_ptr<MapPolygon> create(std::vector<LocationCoordinate2D> outer,
                                              std::vector<std::vector<LocationCoordinate2D>> holes = {});
    const std::vector<LocationCoordinate2D>& coordinates() const { return outer_; }
    const std::vector<std::vector<LocationCoordinate2D>>& interiorPolygons() const { return holes_; }
    MapRect boundingMapRect() const override { return bounds_; }
    void draw(GraphicsContext& context, const MapViewport& viewport) const override;

private:
    MapPolygon(std::vector<LocationCoordinate2D> outer, std::vector<std::vector<LocationCoordinate2D>> holes);
    std::vector<LocationCoordinate2D> outer_;
    std::vector<std::vector<LocationCoordinate2D>> holes_;
    std::vector<std::vector<MapPoint>> rings_;
    MapRect bounds_;
};

class MapCircle : public MapOverlay {
public:
    static std::shared_ptr<MapCircle> create(LocationCoordinate2D center, double radiusMeters);
    LocationCoordinate2D center() const { return center_; }
    double radius() const { return radius_; }
    MapRect boundingMapRect() const override;
    void draw(GraphicsContext& context, const MapViewport& viewport) const override;

private:
    MapCircle(LocationCoordinate2D c, double r) : center_(c), radius_(r) {}
    LocationCoordinate2D center_;
    double radius_;
};

class MapImageOverlay : public MapOverlay {
public:
    // The image fills the region between the two corners (north-west, south-east).
    static std::shared_ptr<MapImageOverlay> create(std::shared_ptr<Image> image, LocationCoordinate2D northWest,
                                                   LocationCoordinate2D southEast, double alpha = 1);
    MapRect boundingMapRect() const override { return rect_; }
    void draw(GraphicsContext& context, const MapViewport& viewport) const override;

private:
    MapImageOverlay(std::shared_ptr<Image> image, MapRect rect, double alpha)
        : image_(std::move(image)), rect_(rect), alpha_(alpha) {}
    std::shared_ptr<Image> image_;
    MapRect rect_;
    double alpha_;
};

}  // namespace platform
