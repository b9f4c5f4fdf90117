#include "map/tiles/OSMTileOverlay.h"

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/URL.h"

namespace skyvela {

std::string tileTemplateKey(int t) { return "map_tiles_template_" + std::to_string(t); }
std::string tileAttributionKey(int t) { return "map_tiles_attribution_" + std::to_string(t); }
std::string tileMaxZoomKey(int t) { return "map_tiles_max_zoom_" + std::to_string(t); }

namespace {
void replaceAll(std::string& s, const std::string& what, const std::string& with) {
    for (std::size_t i = s.find(what); i != std::string::npos; i = s.find(what, i + with.size())) s.replace(i, what.size(), with);
}
bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// The address of one tile, with `key` as it is to stand in the address.
std::string tileAddress(std::string s, long x, int y, int z, const std::string& key) {
    replaceAll(s, "{z}", std::to_string(z));
    replaceAll(s, "{x}", std::to_string(x));
    replaceAll(s, "{y}", std::to_string(y));
    replaceAll(s, "{apikey}", key);
    return s;
}
}  // namespace

std::shared_ptr<OSMTileOverlay> OSMTileOverlay::create(int source, std::string tpl, std::string attribution,
                                                       std::string apiKey, int maxZoom, platform::Error* error) {
    if (tpl.empty()) return nullptr;
    if (!(startsWith(tpl, "https://") || startsWith(tpl, "http://")) || tpl.find("{z}") == std::string::npos ||
        tpl.find("{x}") == std::string::npos || tpl.find("{y}") == std::string::npos) {
        if (error) *error = {kErrorDomain, kErrorBadTemplate, "The tile address template is not usable."};
        return nullptr;
    }
    // The tile fetch refuses an address with a user name or password: so is such a template.
    const auto sample = platform::URL::parse(tileAddress(tpl, 0, 0, 1, "key"));
    if (!sample || sample->hasCredentials()) {
        if (error) *error = {kErrorDomain, kErrorBadTemplate, "The tile address template is not usable."};
        return nullptr;
    }
    bool needsKey = tpl.find("{apikey}") != std::string::npos;
    if (needsKey && !startsWith(tpl, "https://")) {
        if (error) *error = {kErrorDomain, kErrorKeyNeedsHttps, "A tile address with a key must use https."};
        return nullptr;
    }
    if (needsKey && apiKey.empty()) return nullptr;  // waits for the user's key
    auto o = std::shared_ptr<OSMTileOverlay>(new OSMTileOverlay());
    o->source_ = source;
    o->template_ = std::move(tpl);
    o->attribution_ = std::move(attribution);
    o->apiKey_ = std::move(apiKey);
    o->maxZoom_ = maxZoom > 0 && maxZoom <= 22 ? maxZoom : 19;
    return o;
}

std::shared_ptr<OSMTileOverlay> OSMTileOverlay::forMapType(MapType type, platform::Error* error) {
    auto& d = skyvelaUserDefaults();
    int t = type.rawValue();
    std::string tpl = d.stringForKey(tileTemplateKey(t)).value_or("");
    if (tpl.empty()) return nullptr;
    long maxZoom = d.integerForKey(tileMaxZoomKey(t));
    return create(t, tpl, d.stringForKey(tileAttributionKey(t)).value_or(""),
                  d.stringForKey(kUserDefaultsTileApiKey).value_or(""), maxZoom > 0 ? static_cast<int>(maxZoom) : 19, error);
}

std::shared_ptr<OSMTileOverlay> OSMTileOverlay::initWithMapType(int mapType, platform::Error* error) {
    if (mapType < 0 || mapType > 2) mapType = 0;
    return forMapType(MapType(static_cast<MapType::Value>(mapType + 3)), error);
}

// The key goes in percent-encoded: a key is any text, and "&", "#" or "/" in it must not change
// where the request goes.
std::string OSMTileOverlay::urlForPointWithX(long x, int y, int z) const {
    return tileAddress(template_, x, y, z, platform::URL::percentEncoded(apiKey_));
}

std::string OSMTileOverlay::redactedUrlForPointWithX(long x, int y, int z) const { return tileAddress(template_, x, y, z, "***"); }

}  // namespace skyvela
