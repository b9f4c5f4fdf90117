#pragma once
// The offline vector base map: land, lakes, coastlines and land borders at a coarse level (drawn
// below zoom 4) and a detailed level (from zoom 4), read from the application's own compact file
// ("basemap.svbm", made by tools/derive_basemap.py) and drawn in a style per kind of map. The data
// is decoded once into map points with a bounding box per feature, so drawing only culls and
// converts.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/map/MapCamera.h"

namespace platform {

class GraphicsContext;

enum class BaseMapStyle { Standard, Satellite, Hybrid, Terrain };

class BaseMap {
public:
    enum class Kind : std::uint8_t { Land = 0, Lake = 1, Coastline = 2, Border = 3 };
    static constexpr double kDetailedFromZoom = 4.0;

    struct Feature {
        std::uint32_t firstPart = 0, partCount = 0;
        MapRect bounds;
    };
    struct Layer {
        Kind kind = Kind::Land;
        int level = 0;
        bool closed = false;
        std::vector<MapPoint> points;
        std::vector<std::uint32_t> partStart;  // partCount + 1 offsets into points
        std::vector<Feature> features;
    };

    // Reads a base map file; null (and `error` filled) when it cannot be read or is malformed.
    static std::shared_ptr<const BaseMap> load(const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<const BaseMap> fromBytes(const std::vector<std::uint8_t>& bytes, std::string* error = nullptr);
    // The base map that ships with the application (loaded once); null when it is missing.
    static std::shared_ptr<const BaseMap> shared();

    const std::vector<Layer>& layers() const { return layers_; }
    std::size_t pointCount() const;
    std::size_t memoryBytes() const;

    // Water, land and lines of a style, light or dark.
    struct Palette {
        Color water, land, lake, coastline, border;
        double coastlineWidth, borderWidth;
    };
    static Palette palette(BaseMapStyle style, bool dark);

    // Draws the whole base map for the viewport (background water first).
    void draw(GraphicsContext& context, const MapViewport& viewport, BaseMapStyle style, bool dark) const;

private:
    void drawLayer(GraphicsContext& context, const MapViewport& viewport, const Layer& layer, double worldOffset,
                   const MapRect& visible) const;
    std::vector<Layer> layers_;
};

}  // namespace platform
