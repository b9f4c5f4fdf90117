#pragma once
// The drawn base map, kept for a view whose camera only pans. The base map is drawn once into a
// picture a margin larger than the view on each side; while the zoom, style, appearance, device
// scale, view size, edge quality and data stay the same, and the map is north up and untilted,
// each frame copies that picture moved by the pan. The move is rounded to whole device pixels so
// that the picture is copied, never resampled: against a fresh drawing the map may sit up to half
// a device pixel off (not at all for pans of whole device pixels). When the view would leave it,
// the picture is moved in place to centre the view again and only what comes into it is drawn;
// when anything else changes it is drawn again whole (once the change holds for a second frame:
// frames that change every time are drawn afresh). One picture is
// kept at most; clear() lets it go (memory warnings, the view leaving its window).
#include <cstddef>
#include <memory>

#include "platform/map/BaseMap.h"
#include "platform/map/MapCamera.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class GraphicsContext;

class BaseMapCache {
public:
    // Points of map kept beyond each side of the view.
    static constexpr double kMargin = 128;

    BaseMapCache() = default;
    BaseMapCache(const BaseMapCache&) = delete;
    BaseMapCache& operator=(const BaseMapCache&) = delete;
    ~BaseMapCache();

    // Draws `map` for `viewport` as BaseMap::draw does (the view's rect, background water
    // first), from the kept picture where it can.
    void draw(GraphicsContext& context, const std::shared_ptr<const BaseMap>& map, const MapViewport& viewport,
              BaseMapStyle style, bool dark);
    // Whether a frame under this context and viewport can come from a kept picture: north up,
    // no tilt, a context that maps points to device pixels by one plain scale and a move, full
    // alpha, and no context that notes each paint.
    static bool canKeep(const GraphicsContext& context, const MapViewport& viewport);

    void clear();
    bool hasPicture() const { return surface_ != nullptr; }
    // Bytes held by the kept picture.
    std::size_t memoryBytes() const;
    // How often the picture was drawn whole, and how often moved with only what came into it drawn.
    int redraws() const { return redraws_; }
    int recentres() const { return recentres_; }

private:
    struct Key {
        const BaseMap* map = nullptr;
        double zoom = 0, scale = 0, width = 0, height = 0;
        BaseMapStyle style = BaseMapStyle::Standard;
        bool dark = false;
        int antialias = 0;
        bool operator==(const Key&) const = default;
    };
    void redraw(const GraphicsContext& context, const std::shared_ptr<const BaseMap>& map, const MapViewport& viewport,
                const Key& key);
    // Moves the picture by whole pixels and draws what comes into it; false when too little of
    // it would stay.
    bool recentre(const std::shared_ptr<const BaseMap>& map, int shiftX, int shiftY);
    // Draws the map into the picture's pixels [x0, x1) × [y0, y1).
    void drawArea(const BaseMap& map, int x0, int y0, int x1, int y1);

    cairo_surface_t* surface_ = nullptr;
    std::shared_ptr<const BaseMap> map_;
    Key key_;
    Key lastKey_;  // what the previous frame showed
    // A map point and the picture's pixel it lies on (the camera's centre it was first drawn for).
    MapPoint center_;
    double anchorX_ = 0, anchorY_ = 0;
    int pixelWidth_ = 0, pixelHeight_ = 0;
    int redraws_ = 0, recentres_ = 0;
};

}  // namespace platform
