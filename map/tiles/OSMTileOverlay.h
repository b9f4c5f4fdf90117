#pragma once
// One raster tile source: an address template with {z}, {x}, {y} and optionally {apikey}, an
// attribution (legal text) and the deepest zoom it serves. The template and attribution of each
// map type are settings ("map_tiles_template_<type>", "map_tiles_attribution_<type>"); the tile
// server's key is "map_tiles_apikey". A template that needs a key is used only once the key is
// set, and only over https: the key never travels in the clear.
#include <memory>
#include <optional>
#include <string>

#include "map/MapType.h"
#include "platform/foundation/Error.h"

namespace skyvela {

inline constexpr const char* kUserDefaultsTileApiKey = "map_tiles_apikey";
std::string tileTemplateKey(int mapType);
std::string tileAttributionKey(int mapType);
std::string tileMaxZoomKey(int mapType);

class OSMTileOverlay {
public:
    static constexpr const char* kErrorDomain = "SkyvelaTiles";
    static constexpr int kErrorKeyNeedsHttps = 1;
    static constexpr int kErrorBadTemplate = 2;

    // The overlay of one of the three tile map types: 0 standard, 1 cycle, 2 landscape (the map
    // type less 3). Null when the type's source is not usable (no template, a key missing, or a
    // refused template: then `error` says why).
    static std::shared_ptr<OSMTileOverlay> initWithMapType(int mapType, platform::Error* error = nullptr);
    // The raster source of any map type, from the settings; null for types without one.
    static std::shared_ptr<OSMTileOverlay> forMapType(MapType type, platform::Error* error = nullptr);
    // A source from its parts (the number names its cache file).
    static std::shared_ptr<OSMTileOverlay> create(int source, std::string urlTemplate, std::string attribution,
                                                  std::string apiKey, int maxZoom = 19,
                                                  platform::Error* error = nullptr);

    int source() const { return source_; }
    int mapType() const { return source_ - 3; }
    const std::string& legalText() const { return attribution_; }
    int maxZoomLevel() const { return maxZoom_; }
    bool canReplaceMapContent() const { return true; }
    const std::string& urlTemplate() const { return template_; }
    // The tile's address.
    std::string urlForPointWithX(long x, int y, int zoomLevel) const;
    // The address with the key masked, for logs.
    std::string redactedUrlForPointWithX(long x, int y, int zoomLevel) const;

private:
    OSMTileOverlay() = default;
    int source_ = 3;
    std::string template_, attribution_, apiKey_;
    int maxZoom_ = 19;
};

}  // namespace skyvela
