#pragma once
// A raster tile source that the engine draws over its base map: square tiles of 256 points
// addressed by zoom, x and y (x eastward from the 180th meridian, y southward). The layer answers
// at once with what it has in memory or on disk and may start loading a missing tile elsewhere;
// when one lands it calls tileDidLand (on the main loop) so that the engine redraws, and when a
// tile asked for cannot be had (offline, its download failed or waits before it is tried again)
// it calls tileDidFail with the tile's address (on the main loop).
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Image.h"

namespace platform {

class MapTileLayer {
public:
    virtual ~MapTileLayer() = default;
    virtual int minimumZoomLevel() const { return 0; }
    virtual int maximumZoomLevel() const { return 19; }
    // The tile when it is at hand; `request` lets the layer fetch a missing one.
    virtual std::shared_ptr<Image> tileImage(int z, int x, int y, bool request) = 0;
    // Credit line shown on the map while the layer is shown ("" for none).
    virtual std::string attribution() const { return {}; }

    // Set by the engine that shows the layer.
    std::function<void()> tileDidLand;
    std::function<void(int z, int x, int y)> tileDidFail;
};

}  // namespace platform
