#pragma once
// The one memory and disk cache of map tile images. Memory: the most recently used tiles (a few
// beyond a screenful). Disk: one SQLite file per tile source in the MBTiles layout (tiles with
// zoom_level, tile_column, tile_row counted from the south, tile_data) in the container's
// caches, with the time of each tile's last write or disk read. Tiles unread for 56 days go, and
// the files together (pages and write-ahead logs) stay under a size cap (the setting
// "map_tiles_cache_size_mib", 256 MiB by default): every write that passes it evicts the least
// recently used tiles and gives their pages back to the file system, and a full disk makes room
// the same way (a tile that still does not fit stays in memory). Safe from any thread.
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/foundation/PropertyList.h"
#include "platform/graphics/Image.h"

struct sqlite3;

namespace skyvela {

struct TileKey {
    int source = 0;  // the tile source (the map type's number)
    int z = 0;
    long x = 0;
    int y = 0;
    // "x=%lu&y=%d&z=%d&id=%d": names one tile of one source.
    std::string toString() const;
    bool operator==(const TileKey&) const = default;
};

class TileImageCache {
public:
    static constexpr double kMaxAge = 4838400;  // 56 days, seconds
    static constexpr std::int64_t kDefaultSizeCap = 256LL * 1024 * 1024;
    static constexpr std::size_t kMemoryTiles = 5 + 48;  // a few plus a screenful of tiles
    static constexpr const char* kUserDefaultsCacheSize = "map_tiles_cache_size_mib";
    // A tile is at most 512 by 512 pixels (a 256-point tile at scale 2): a bigger picture is no tile.
    static constexpr std::int64_t kMaxTilePixels = 512 * 512;

    // The shared cache in <container>/Caches/tiles, cleaned once when it is made; it empties its
    // memory on a memory warning.
    static TileImageCache& sharedImageCache();

    explicit TileImageCache(std::string directory, std::int64_t sizeCap = kDefaultSizeCap);
    ~TileImageCache();
    TileImageCache(const TileImageCache&) = delete;
    TileImageCache& operator=(const TileImageCache&) = delete;

    // Seconds since 1970 (tests move it).
    void setClock(std::function<double()> clock);
    void setSizeCap(std::int64_t bytes);
    std::int64_t sizeCap() const;
    const std::string& directory() const { return directory_; }
    std::string cachePathForSource(int source) const;

    // Puts the image in memory and, with `toDisk`, its bytes (as downloaded; PNG of the image
    // when none are given) in the source's file. Nothing without an image.
    void storeImage(const std::shared_ptr<platform::Image>& image, const platform::Data& data, const TileKey& key,
                    bool toDisk);
    std::shared_ptr<platform::Image> imageFromMemory(const TileKey& key);
    // Memory, then disk (a disk hit goes into memory and refreshes the tile's access time).
    std::shared_ptr<platform::Image> queryDiskCacheForKey(const TileKey& key);
    bool diskHasTile(const TileKey& key);
    void clearMemory();
    std::size_t memoryCount() const;
    // Deletes tiles older than kMaxAge, then the least recently used ones beyond the cap.
    void cleanDisk();
    // Bytes the cache files take on disk (all sources).
    std::int64_t diskSize();

private:
    sqlite3* dbLocked(int source);
    void touchMemoryLocked(const std::string& k, std::shared_ptr<platform::Image> image);
    std::int64_t diskSizeLocked();
    // Evicts at least `bytes` of the least recently used tiles (fewer when the cache runs out);
    // returns the bytes evicted.
    std::int64_t evictOldestLocked(std::int64_t bytes);
    void enforceCapLocked();

    std::string directory_;
    std::int64_t sizeCap_;
    std::function<double()> clock_;
    mutable std::mutex mutex_;
    std::map<int, sqlite3*> dbs_;
    std::list<std::pair<std::string, std::shared_ptr<platform::Image>>> lru_;
    std::unordered_map<std::string, decltype(lru_)::iterator> memory_;
};

}  // namespace skyvela
