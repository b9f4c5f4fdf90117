/*
 * Brings a map tile into memory, from the disk cache or else the network. tileImage answers from
 * memory or passes the key to requestTile, which reads the disk on diskQueue_ and posts the
 * outcome to the main loop; a miss goes on to startDownload, and downloadFinished sets or clears
 * the wait for the next try. The table of keys being fetched and the gate that limits downloads
 * are shared by all views and have their own locks. The view's own sets, maps and counters have no
 * lock and belong to the main loop.
 */
#include "map/tiles/OSMTileOverlayView.h"

#include <cmath>
#include <deque>
#include <optional>

#include "platform/foundation/RunLoop.h"
#include "platform/services/NetworkReachability.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyListSerialization.h"
#include "platform/graphics/ImageThumbnail.h"

namespace skyvela {

namespace {

// Tile key → address of the download under way, for the whole process. Never destroyed: a
// download's thread may still finish while the process exits.
std::mutex& inFlightMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::map<std::string, std::string>& inFlight() {
    static auto* table = new std::map<std::string, std::string>;
    return *table;
}

// At most two downloads run at once in the process (the tile servers' usage policies ask for
// no more); the others wait their turn, newest first, so the tiles of the current view come
// before those the map has moved away from.
// A long flight over the map leaves many waiting tiles behind: beyond kMaxWaiting the oldest are
// dropped (and may be asked for again later).
struct DownloadGate {
    static constexpr int kMaxActive = 2;
    static constexpr std::size_t kMaxWaiting = 128;
    std::mutex mutex;
    // Slots in use, 0 to kMaxActive. Starts wait only while all slots are taken, because
    // finished() lowers the count only when the queue is empty.
    int active = 0;
    std::deque<std::pair<std::string, std::function<void()>>> waiting;

    // Runs start at once on the caller's thread when a slot is free, otherwise queues it. A start
    // that has run must lead to exactly one finished(), or its slot stays taken.
    void submit(const std::string& key, std::function<void()> start) {
        std::optional<std::string> dropped;
        bool runNow = false;
        {
            std::lock_guard<std::mutex> l(mutex);
            if (active >= kMaxActive) {
                waiting.emplace_front(key, std::move(start));
                // With 128 waiting, a new one makes 129 and the one at the back, the oldest, goes;
                // the newcomer is at the front and never drops itself.
                if (waiting.size() > kMaxWaiting) {
                    dropped = waiting.back().first;
                    waiting.pop_back();
                }
            } else {
                ++active;
                runNow = true;
            }
        }
        // A dropped start never runs, so its key leaves the table here; otherwise startDownload
        // would take the tile as still being fetched. The gate's lock is already released: the two
        // locks are never held together.
        if (dropped) {
            std::lock_guard<std::mutex> l(inFlightMutex());
            inFlight().erase(*dropped);
            return;
        }
        if (runNow) start();
    }
    // Passes the slot straight to the newest waiting start, so active does not change while
    // something waits. next() runs outside the lock because it can call finished() itself when its
    // session is gone.
    void finished() {
        std::function<void()> next;
        {
            std::lock_guard<std::mutex> l(mutex);
            if (waiting.empty()) {
                --active;
                return;
            }
            next = std::move(waiting.front().second);
            waiting.pop_front();
        }
        next();
    }
};
DownloadGate& gate() {
    static auto* g = new DownloadGate;  // never destroyed, like the table above
    return *g;
}

std::mutex& providerMutex() {
    static std::mutex m;
    return m;
}
std::function<bool()>& networkProvider() {
    static std::function<bool()> p;
    return p;
}

}  // namespace

void OSMTileOverlayView::setNetworkAvailableProvider(std::function<bool()> provider) {
    std::lock_guard<std::mutex> l(providerMutex());
    networkProvider() = std::move(provider);
}

bool OSMTileOverlayView::isNetworkAvailable() {
    // The provider is copied under the lock and called outside it, so it may call
    // setNetworkAvailableProvider without a deadlock.
    std::function<bool()> p;
    {
        std::lock_guard<std::mutex> l(providerMutex());
        p = networkProvider();
    }
    if (p) return p();
    // The interfaces' state, read at most every 2 s.
    static double lastRead = -1e9;
    static bool last = true;
    double now = platform::RunLoop::main().now();
    if (now - lastRead >= 2.0) {
        lastRead = now;
        last = platform::NetworkReachability::statusOfInterfaces("/sys/class/net") != platform::NetworkStatus::NotReachable;
    }
    return last;
}

std::shared_ptr<platform::URLSession> OSMTileOverlayView::defaultSession() {
    static std::shared_ptr<platform::URLSession> session = [] {
        // Tiles are kept in the tile cache; the session keeps nothing of its own.
        auto config = platform::URLSessionConfiguration::ephemeralConfiguration();
        std::string version;
        if (auto path = platform::Bundle::mainBundle().pathForResource("Info", "plist")) {
            auto info = platform::PropertyListSerialization::propertyListWithContentsOfFile(*path);
            const platform::PlistValue* v = info ? info->valueForKey("CFBundleShortVersionString") : nullptr;
            if (v && v->stringValue()) version = *v->stringValue();
        }
        config.userAgent = "Skyvela/" + (version.empty() ? std::string("0") : version) + " (map tiles)";
        return platform::URLSession::create(config);
    }();
    return session;
}

int OSMTileOverlayView::zoomScaleToZoomLevel(double zoomScale) {
    // Zero, negative and NaN scales give level 0, infinity gives 22; their log2 could not be
    // turned into a level.
    if (!(zoomScale > 0) || !std::isfinite(zoomScale)) return zoomScale > 0 ? 22 : 0;
    float l = std::log2(static_cast<float>(zoomScale));
    // Scale 1 is level 20 and each halving is one level less: 0.25 has log2 -2 and gives 18.
    // Adding 0.5 before floor rounds to the nearest level.
    double z = 20 + std::floor(l + 0.5);
    if (z < 0) return 0;
    if (z > 30) return 30;
    return static_cast<int>(z);
}

OSMTileOverlayView::TileRange OSMTileOverlayView::adjustedMapRect(const platform::MapRect& r, double s, int maxZoom) {
    TileRange t;
    t.z = zoomScaleToZoomLevel(s);
    if (t.z > maxZoom) {
        // Example: scale 1 asks for level 20. With maxZoom 19, one level 19 tile stands for 2 by 2
        // tiles, so overZoom is 2, tileSize 512 and k 1/512; map point 1000 then falls in column
        // 1.
        t.overZoom = 1L << (t.z - maxZoom);
        t.z = maxZoom;
    }
    long last = (1L << t.z) - 1;
    double k = s / static_cast<double>(t.overZoom) / 256.0;
    auto clampIndex = [last](double v) {
        // Written as a negation so that NaN lands on 0 too. The range is settled before the cast,
        // since converting an out-of-range double to long is undefined.
        if (!(v >= 0)) return 0L;
        if (v > static_cast<double>(last)) return last;
        return static_cast<long>(v);
    };
    t.minX = clampIndex(std::floor(r.minX() * k));
    t.maxX = clampIndex(std::floor(r.maxX() * k));
    t.minY = clampIndex(std::floor(r.minY() * k));
    t.maxY = clampIndex(std::floor(r.maxY() * k));
    t.tileSize = 256.0 * static_cast<double>(t.overZoom);
    return t;
}

std::shared_ptr<OSMTileOverlayView> OSMTileOverlayView::initWithOverlay(std::shared_ptr<OSMTileOverlay> overlay,
                                                                        TileImageCache* cache,
                                                                        std::shared_ptr<platform::URLSession> session) {
    if (!overlay) return nullptr;
    // The view does not own the cache, and disk and download work capture the same plain pointer:
    // a cache passed in must outlive the view and that work.
    return std::shared_ptr<OSMTileOverlayView>(new OSMTileOverlayView(
        std::move(overlay), cache ? cache : &TileImageCache::sharedImageCache(), session ? session : defaultSession()));
}

OSMTileOverlayView::OSMTileOverlayView(std::shared_ptr<OSMTileOverlay> o, TileImageCache* cache,
                                       std::shared_ptr<platform::URLSession> s)
    : overlay_(std::move(o)), cache_(cache), session_(std::move(s)),
      diskQueue_(std::make_unique<platform::OperationQueue>("tiles.disk")) {
    diskQueue_->setMaxConcurrentOperationCount(kDiskWorkers);
}

OSMTileOverlayView::~OSMTileOverlayView() { diskQueue_.reset(); }

std::size_t OSMTileOverlayView::inFlightCount() {
    std::lock_guard<std::mutex> l(inFlightMutex());
    return inFlight().size();
}

double OSMTileOverlayView::backoffRemaining(const TileKey& key) const {
    auto it = backoff_.find(key.toString());
    if (it == backoff_.end()) return 0;
    return std::max(0.0, it->second.retryAt - platform::RunLoop::main().now());
}

std::shared_ptr<platform::Image> OSMTileOverlayView::tileImage(int z, int x, int y, bool request) {
    TileKey key{overlay_->source(), z, x, y};
    if (auto img = cache_->imageFromMemory(key)) return img;
    if (request) requestTile(key);
    return nullptr;
}

bool OSMTileOverlayView::requestTile(const TileKey& key) {
    if (cache_->imageFromMemory(key)) return false;
    std::string k = key.toString();
    if (diskPending_.count(k)) return true;
    diskPending_.insert(k);
    std::weak_ptr<OSMTileOverlayView> weak = shared_from_this();
    TileImageCache* cache = cache_;
    diskQueue_->addOperation([weak, cache, key] {
        // A hit also puts the decoded image into the cache's memory, so only a yes or no goes back
        // to the main loop; the redraw gets the image from there.
        bool found = cache->queryDiskCacheForKey(key) != nullptr;
        platform::RunLoop::main().post([weak, key, found] {
            auto self = weak.lock();
            if (!self) return;
            // Cleared whatever the outcome: while the key is in diskPending_, requestTile queues
            // nothing more for this tile.
            self->diskPending_.erase(key.toString());
            if (found) {
                if (self->tileDidLand) self->tileDidLand();
            } else {
                self->startDownload(key);
            }
        });
    });
    return true;
}

void OSMTileOverlayView::startDownload(const TileKey& key) {
    std::string k = key.toString();
    bool online = isNetworkAvailable();
    if (online && !wasOnline_) backoff_.clear();  // reconnected: every tile may be tried again
    wasOnline_ = online;
    // Offline, or failed lately and waiting to be tried again: the map is told it has no tile.
    if (!online) {
        if (tileDidFail) tileDidFail(key.z, static_cast<int>(key.x), key.y);
        return;
    }
    auto b = backoff_.find(k);
    if (b != backoff_.end() && platform::RunLoop::main().now() < b->second.retryAt) {
        if (tileDidFail) tileDidFail(key.z, static_cast<int>(key.x), key.y);
        return;
    }
    std::string url = overlay_->urlForPointWithX(key.x, key.y, key.z);
    {
        // Check and entry share one lock, so two views cannot both claim the tile. The entry must
        // exist before submit, which may run the start at once or let the key be erased when it is
        // dropped.
        std::lock_guard<std::mutex> l(inFlightMutex());
        if (inFlight().count(k)) return;
        inFlight()[k] = overlay_->redactedUrlForPointWithX(key.x, key.y, key.z);
    }
    ++requestsStarted_;
    std::weak_ptr<OSMTileOverlayView> weak = shared_from_this();
    TileImageCache* cache = cache_;
    platform::URLRequest req(url, kRequestTimeout, platform::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    // A tile is a few tens of kilobytes: anything much longer is cut off while it arrives.
    req.maximumResponseLength = 4u << 20;
    std::weak_ptr<platform::URLSession> session = session_;
    gate().submit(k, [session, req, weak, cache, key] {
        auto s = session.lock();
        // The start may have waited long and holds the session only weakly. Without a session no
        // completion will come, so the key and the slot are given back here.
        if (!s) {
            {
                std::lock_guard<std::mutex> l(inFlightMutex());
                inFlight().erase(key.toString());
            }
            gate().finished();
            return;
        }
        auto task = s->dataTask(
            req,
            [weak, cache, key](const platform::Data& body, const std::optional<platform::HTTPURLResponse>& response,
                               const std::optional<platform::Error>& error) {
                // On the session's thread: decode and store here, off the main loop.
                bool stored = false;
                if (!error && response && response->statusCode == 200 && !body.empty()) {
                    if (auto image = platform::ImageThumbnail::imageFromData(body, 1, TileImageCache::kMaxTilePixels)) {
                        // Stored before the main loop hears of it, so that the redraw after
                        // tileDidLand finds the tile in memory. The disk gets the bytes as
                        // received.
                        cache->storeImage(image, body, key, true);
                        stored = true;
                    }
                }
                {
                    std::lock_guard<std::mutex> l(inFlightMutex());
                    inFlight().erase(key.toString());
                }
                platform::RunLoop::main().post([weak, key, stored] {
                    if (auto self = weak.lock()) self->downloadFinished(key, stored);
                });
                gate().finished();
            },
            platform::CompletionDelivery::SessionThread);
        task->resume();
    });
}

void OSMTileOverlayView::downloadFinished(const TileKey& key, bool stored) {
    std::string k = key.toString();
    if (stored) {
        backoff_.erase(k);
        if (tileDidLand) tileDidLand();
        return;
    }
    Backoff& b = backoff_[k];
    // Waits of 30, 60, 120, 240, 480, 960 and 1920 s, then 3600, as the eighth failure's 3840 is
    // capped. Limiting the exponent to 20 keeps exp2 small however many failures follow.
    double wait = std::min(kMaxBackoff, kFirstBackoff * std::exp2(std::min(b.failures, 20)));
    ++b.failures;
    b.retryAt = platform::RunLoop::main().now() + wait;
    if (tileDidFail) tileDidFail(key.z, static_cast<int>(key.x), key.y);
}

}  // namespace skyvela
