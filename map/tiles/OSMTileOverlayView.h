#pragma once
// Draws a tile source on the map engine: answers with tiles at hand (memory), and for a missing
// one looks on disk and then downloads it, off the main thread, so drawing never waits. One
// download per tile key runs at a time in the whole process (a table under a lock). A failed
// download waits before the tile is asked for again: 30 s, doubling up to 1 h, reset by a success
// or when the network comes back; nothing is requested while offline. Only answers with status
// 200 whose bytes decode as an image are stored. A tile that lands asks the map to redraw.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "map/tiles/OSMTileOverlay.h"
#include "map/tiles/TileImageCache.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/URLSession.h"
#include "platform/map/MapGeometry.h"
#include "platform/map/MapTileLayer.h"

namespace skyvela {

class OSMTileOverlayView : public platform::MapTileLayer, public std::enable_shared_from_this<OSMTileOverlayView> {
public:
    static constexpr double kRequestTimeout = 5.0;
    static constexpr double kFirstBackoff = 30.0;
    static constexpr double kMaxBackoff = 3600.0;
    // Threads that read and decode tiles from the disk cache.
    static constexpr int kDiskWorkers = 3;

    static std::shared_ptr<OSMTileOverlayView> initWithOverlay(std::shared_ptr<OSMTileOverlay> overlay,
                                                               TileImageCache* cache = nullptr,
                                                               std::shared_ptr<platform::URLSession> session = nullptr);
    ~OSMTileOverlayView() override;

    // Whether the network can be used (the default asks the system's interfaces every few seconds).
    static void setNetworkAvailableProvider(std::function<bool()> provider);
    static bool isNetworkAvailable();
    // The session of tile downloads (User-Agent names Skyvela and its version).
    static std::shared_ptr<platform::URLSession> defaultSession();

    // Zoom level of a zoom scale (view points per map point): max(0, 20 + floor(log2(s) + 0.5)).
    static int zoomScaleToZoomLevel(double zoomScale);
    struct TileRange {
        long minX = 0, maxX = 0, minY = 0, maxY = 0;
        int z = 0;
        long overZoom = 1;
        double tileSize = 256;
    };
    // The tiles of a map rect at a zoom scale; above the source's deepest zoom the deepest tiles
    // are used, scaled by overZoom.
    static TileRange adjustedMapRect(const platform::MapRect& rect, double zoomScale, int maxZoom = 19);

    std::shared_ptr<OSMTileOverlay> overlay() const { return overlay_; }
    int maximumZoomLevel() const override { return overlay_->maxZoomLevel(); }
    std::string attribution() const override { return overlay_->legalText(); }
    std::shared_ptr<platform::Image> tileImage(int z, int x, int y, bool request) override;

    // Asks for one tile (disk, then network) without drawing; false when it is at hand already.
    bool requestTile(const TileKey& key);
    // Seconds of main-loop time before a failed tile is asked for again (0: not waiting).
    double backoffRemaining(const TileKey& key) const;
    // Downloads started by this renderer.
    int requestsStarted() const { return requestsStarted_; }
    static std::size_t inFlightCount();

private:
    explicit OSMTileOverlayView(std::shared_ptr<OSMTileOverlay> o, TileImageCache* cache,
                                std::shared_ptr<platform::URLSession> s);
    void startDownload(const TileKey& key);
    void downloadFinished(const TileKey& key, bool stored);
    struct Backoff { int failures = 0; double retryAt = 0; };

    std::shared_ptr<OSMTileOverlay> overlay_;
    TileImageCache* cache_;
    std::shared_ptr<platform::URLSession> session_;
    std::unique_ptr<platform::OperationQueue> diskQueue_;
    std::set<std::string> diskPending_;  // main thread
    std::map<std::string, Backoff> backoff_;  // main thread
    bool wasOnline_ = true;
    int requestsStarted_ = 0;
};

}  // namespace skyvela
