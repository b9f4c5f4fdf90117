#include "map/tiles/TileImageCache.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/ImageThumbnail.h"
#include "platform/ui/Application.h"

namespace skyvela {

std::string TileKey::toString() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "x=%lu&y=%d&z=%d&id=%d", static_cast<unsigned long>(x), y, z, source);
    return buf;
}

TileImageCache& TileImageCache::sharedImageCache() {
    static TileImageCache* cache = [] {
        long mib = skyvelaUserDefaults().integerForKey(kUserDefaultsCacheSize);
        auto* c = new TileImageCache(platform::ContainerPaths::cachesDirectory() + "/tiles",
                                     mib > 0 ? mib * 1024 * 1024 : kDefaultSizeCap);
        c->cleanDisk();
        platform::NotificationCenter::defaultCenter().addObserver(
            c, platform::Application::kDidReceiveMemoryWarningNotification,
            [c](const platform::Notification&) { c->clearMemory(); });
        platform::NotificationCenter::defaultCenter().addObserver(
            c, platform::Application::kDidEnterBackgroundNotification,
            [c](const platform::Notification&) { c->cleanDisk(); });
        return c;
    }();
    return *cache;
}

TileImageCache::TileImageCache(std::string directory, std::int64_t sizeCap)
    : directory_(std::move(directory)), sizeCap_(sizeCap),
      clock_([] { return platform::Date::now().timeIntervalSince1970(); }) {}

TileImageCache::~TileImageCache() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    for (auto& [s, db] : dbs_) sqlite3_close(db);
}

void TileImageCache::setClock(std::function<double()> clock) {
    std::lock_guard<std::mutex> l(mutex_);
    clock_ = std::move(clock);
}

void TileImageCache::setSizeCap(std::int64_t bytes) {
    std::lock_guard<std::mutex> l(mutex_);
    sizeCap_ = bytes;
}

std::int64_t TileImageCache::sizeCap() const {
    std::lock_guard<std::mutex> l(mutex_);
    return sizeCap_;
}

std::string TileImageCache::cachePathForSource(int source) const {
    return directory_ + "/source-" + std::to_string(source) + ".mbtiles";
}

sqlite3* TileImageCache::dbLocked(int source) {
    auto it = dbs_.find(source);
    if (it != dbs_.end()) return it->second;
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(cachePathForSource(source).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    const char* schema =
        "PRAGMA journal_mode=WAL;"
        // A cache can be fetched again: no flush to the disk at every write.
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS metadata (name TEXT PRIMARY KEY, value TEXT);"
        "CREATE TABLE IF NOT EXISTS tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB,"
        " last_access REAL, PRIMARY KEY (zoom_level, tile_column, tile_row));"
        "CREATE INDEX IF NOT EXISTS tiles_access ON tiles (last_access);"
        "INSERT OR IGNORE INTO metadata VALUES ('format', 'png');"
        "INSERT OR IGNORE INTO metadata VALUES ('name', 'Skyvela tile cache');";
    if (sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    dbs_[source] = db;
    return db;
}

namespace {
// MBTiles rows count from the south.
long tmsRow(const TileKey& k) { return (1L << k.z) - 1 - k.y; }

struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const char* sql) {
        if (sql) sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    }
    ~Stmt() { sqlite3_finalize(s); }
    explicit operator bool() const { return s != nullptr; }
};
}  // namespace

void TileImageCache::touchMemoryLocked(const std::string& k, std::shared_ptr<platform::Image> image) {
    auto it = memory_.find(k);
    if (it != memory_.end()) lru_.erase(it->second);
    lru_.emplace_front(k, std::move(image));
    memory_[k] = lru_.begin();
    while (lru_.size() > kMemoryTiles) {
        memory_.erase(lru_.back().first);
        lru_.pop_back();
    }
}

void TileImageCache::storeImage(const std::shared_ptr<platform::Image>& image, const platform::Data& data,
                                const TileKey& key, bool toDisk) {
    if (!image) return;
    std::lock_guard<std::mutex> l(mutex_);
    touchMemoryLocked(key.toString(), image);
    if (!toDisk) return;
    sqlite3* db = dbLocked(key.source);
    if (!db) return;
    platform::Data bytes = data.empty() ? platform::Data(image->pngData()) : data;
    Stmt st(db, "INSERT OR REPLACE INTO tiles VALUES (?, ?, ?, ?, ?)");
    if (!st) return;
    sqlite3_bind_int(st.s, 1, key.z);
    sqlite3_bind_int64(st.s, 2, key.x);
    sqlite3_bind_int64(st.s, 3, tmsRow(key));
    sqlite3_bind_blob(st.s, 4, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(st.s, 5, clock_());
    sqlite3_step(st.s);
}

std::shared_ptr<platform::Image> TileImageCache::imageFromMemory(const TileKey& key) {
    std::lock_guard<std::mutex> l(mutex_);
    auto it = memory_.find(key.toString());
    if (it == memory_.end()) return nullptr;
    auto image = it->second->second;
    lru_.splice(lru_.begin(), lru_, it->second);
    return image;
}

std::shared_ptr<platform::Image> TileImageCache::queryDiskCacheForKey(const TileKey& key) {
    if (auto m = imageFromMemory(key)) return m;
    platform::Data bytes;
    {
        std::lock_guard<std::mutex> l(mutex_);
        sqlite3* db = dbLocked(key.source);
        if (!db) return nullptr;
        Stmt st(db, "SELECT tile_data, last_access FROM tiles WHERE zoom_level = ? AND tile_column = ? AND tile_row = ?");
        if (!st) return nullptr;
        sqlite3_bind_int(st.s, 1, key.z);
        sqlite3_bind_int64(st.s, 2, key.x);
        sqlite3_bind_int64(st.s, 3, tmsRow(key));
        if (sqlite3_step(st.s) != SQLITE_ROW) return nullptr;
        auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(st.s, 0));
        bytes.assign(p, p + sqlite3_column_bytes(st.s, 0));
        double now = clock_();
        // Ages count in days: a tile read again within the hour keeps its time (no write).
        bool stale = now - sqlite3_column_double(st.s, 1) > 3600;
        Stmt up(db, stale ? "UPDATE tiles SET last_access = ? WHERE zoom_level = ? AND tile_column = ? AND tile_row = ?"
                          : nullptr);
        if (stale && up) {
            sqlite3_bind_double(up.s, 1, now);
            sqlite3_bind_int(up.s, 2, key.z);
            sqlite3_bind_int64(up.s, 3, key.x);
            sqlite3_bind_int64(up.s, 4, tmsRow(key));
            sqlite3_step(up.s);
        }
    }
    // Decoding happens outside the lock.
    auto image = platform::ImageThumbnail::imageFromData(bytes, 1, kMaxTilePixels);
    if (image) {
        std::lock_guard<std::mutex> l(mutex_);
        touchMemoryLocked(key.toString(), image);
    }
    return image;
}

bool TileImageCache::diskHasTile(const TileKey& key) {
    std::lock_guard<std::mutex> l(mutex_);
    sqlite3* db = dbLocked(key.source);
    if (!db) return false;
    Stmt st(db, "SELECT 1 FROM tiles WHERE zoom_level = ? AND tile_column = ? AND tile_row = ?");
    if (!st) return false;
    sqlite3_bind_int(st.s, 1, key.z);
    sqlite3_bind_int64(st.s, 2, key.x);
    sqlite3_bind_int64(st.s, 3, tmsRow(key));
    return sqlite3_step(st.s) == SQLITE_ROW;
}

void TileImageCache::clearMemory() {
    std::lock_guard<std::mutex> l(mutex_);
    memory_.clear();
    lru_.clear();
}

std::size_t TileImageCache::memoryCount() const {
    std::lock_guard<std::mutex> l(mutex_);
    return lru_.size();
}

std::int64_t TileImageCache::diskSizeLocked() {
    std::int64_t total = 0;
    for (auto& [s, db] : dbs_) {
        Stmt st(db, "SELECT COALESCE(SUM(LENGTH(tile_data)), 0) FROM tiles");
        if (st && sqlite3_step(st.s) == SQLITE_ROW) total += sqlite3_column_int64(st.s, 0);
    }
    return total;
}

std::int64_t TileImageCache::diskSize() {
    std::lock_guard<std::mutex> l(mutex_);
    return diskSizeLocked();
}

void TileImageCache::cleanDisk() {
    std::lock_guard<std::mutex> l(mutex_);
    // Open every source file that exists, so that the cap counts them all.
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(directory_, ec)) {
        std::string name = e.path().filename().string();
        int source = 0;
        if (std::sscanf(name.c_str(), "source-%d.mbtiles", &source) == 1 && name.ends_with(".mbtiles")) dbLocked(source);
    }
    double cutoff = clock_() - kMaxAge;
    for (auto& [s, db] : dbs_) {
        Stmt st(db, "DELETE FROM tiles WHERE last_access < ?");
        if (!st) continue;
        sqlite3_bind_double(st.s, 1, cutoff);
        sqlite3_step(st.s);
    }
    std::int64_t total = diskSizeLocked();
    while (total > sizeCap_) {
        // The source holding the least recently used tile gives up a batch of its oldest.
        sqlite3* oldestDb = nullptr;
        double oldest = 0;
        for (auto& [s, db] : dbs_) {
            Stmt st(db, "SELECT MIN(last_access) FROM tiles");
            if (st && sqlite3_step(st.s) == SQLITE_ROW && sqlite3_column_type(st.s, 0) != SQLITE_NULL) {
                double t = sqlite3_column_double(st.s, 0);
                if (!oldestDb || t < oldest) { oldestDb = db; oldest = t; }
            }
        }
        if (!oldestDb) break;
        Stmt pick(oldestDb,
                  "SELECT zoom_level, tile_column, tile_row, LENGTH(tile_data) FROM tiles ORDER BY last_access LIMIT 1");
        if (!pick || sqlite3_step(pick.s) != SQLITE_ROW) break;
        Stmt del(oldestDb, "DELETE FROM tiles WHERE zoom_level = ? AND tile_column = ? AND tile_row = ?");
        sqlite3_bind_int64(del.s, 1, sqlite3_column_int64(pick.s, 0));
        sqlite3_bind_int64(del.s, 2, sqlite3_column_int64(pick.s, 1));
        sqlite3_bind_int64(del.s, 3, sqlite3_column_int64(pick.s, 2));
        sqlite3_step(del.s);
        total -= sqlite3_column_int64(pick.s, 3);
    }
    for (auto& [s, db] : dbs_) sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
}

}  // namespace skyvela
