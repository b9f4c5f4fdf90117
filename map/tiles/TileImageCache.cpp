/*
 * Keeps decoded tiles in a bounded memory list and their bytes in one SQLite file per source,
 * opened on first use. A lookup tries memory, then disk, and a disk hit goes back into memory; a
 * store fills memory first, then the file. An age limit and a size cap remove the tiles with the
 * oldest last_access. One mutex guards the list, the open databases, the cap and the clock:
 * methods ending in Locked expect it held, and as it is not recursive they must not call the
 * public methods that take it.
 */
#include "map/tiles/TileImageCache.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <vector>

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/ImageThumbnail.h"
#include "platform/ui/Application.h"

namespace skyvela {

// The longest result is 65 characters, so 96 bytes are enough. The source is part of the key,
// which keeps equal coordinates of two sources apart.
std::string TileKey::toString() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "x=%lu&y=%d&z=%d&id=%d", static_cast<unsigned long>(x), y, z, source);
    return buf;
}

TileImageCache& TileImageCache::sharedImageCache() {
    // Never destroyed, so the observers may hold c as a plain pointer. The setting is in MiB, 50
    // giving 52428800 bytes, and is read only here; zero or less means the default cap.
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

// The clock is called with mutex_ held, so one that calls back into this cache would deadlock.
void TileImageCache::setClock(std::function<double()> clock) {
    std::lock_guard<std::mutex> l(mutex_);
    clock_ = std::move(clock);
}

// Only records the cap; the next successful disk store or cleanDisk applies it to the files.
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

namespace {
// MBTiles rows count from the south.
long tmsRow(const TileKey& k) { return (1L << k.z) - 1 - k.y; }

// Finalizes its statement at the end of the scope. Null SQL or a failed prepare leaves s null,
// which callers test; finalizing null does nothing.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const char* sql) {
        if (sql) sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    }
    ~Stmt() { sqlite3_finalize(s); }
    explicit operator bool() const { return s != nullptr; }
};
}  // namespace

// Opens a source's file once and keeps it in dbs_. mutex_ must be held, because
// SQLITE_OPEN_NOMUTEX leaves the locking of the connection to the caller. A failure is not
// remembered, so the next call tries again.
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
    // A file made by an earlier build without auto-vacuum never gave pages back: it is remade once
    // (VACUUM), here, before its first use.
    int vacuumMode = 2;
    bool empty = true;
    {
        // The braces finalize both statements before VACUUM, which fails while another statement
        // is running. If the mode cannot be read it counts as 2, incremental, and the file is left
        // alone.
        Stmt mode(db, "PRAGMA auto_vacuum");
        if (mode && sqlite3_step(mode.s) == SQLITE_ROW) vacuumMode = sqlite3_column_int(mode.s, 0);
        Stmt tables(db, "SELECT COUNT(*) FROM sqlite_master");
        if (tables && sqlite3_step(tables.s) == SQLITE_ROW) empty = sqlite3_column_int(tables.s, 0) == 0;
    }
    // Has to come before the schema below creates tables: a file without tables takes the new mode
    // directly, one that has them only through a VACUUM.
    if (vacuumMode != 2) {
        sqlite3_exec(db, "PRAGMA auto_vacuum=INCREMENTAL;", nullptr, nullptr, nullptr);
        if (!empty) sqlite3_exec(db, "VACUUM;", nullptr, nullptr, nullptr);
    }
    const char* schema =
        "PRAGMA journal_mode=WAL;"
        // The write-ahead log stays small: it counts against the cap too.
        "PRAGMA wal_autocheckpoint=128;"
        "PRAGMA journal_size_limit=1048576;"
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


// The list owns the images, newest first, and memory_ holds iterators into it, so the two must
// change together. Erasing a known key's old node keeps one node per key.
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
    // Memory comes first: if the database cannot be opened or written, the tile can still be
    // drawn.
    touchMemoryLocked(key.toString(), image);
    if (!toDisk) return;
    sqlite3* db = dbLocked(key.source);
    if (!db) return;
    platform::Data bytes = data.empty() ? platform::Data(image->pngData()) : data;
    Stmt st(db, "INSERT OR REPLACE INTO tiles VALUES (?, ?, ?, ?, ?)");
    if (!st) return;
    sqlite3_bind_int(st.s, 1, key.z);
    sqlite3_bind_int64(st.s, 2, key.x);
    // tmsRow flips y: at zoom 3, y 0 is row 7 and y 7 is row 0. Reads have to flip it the same
    // way, or they find another tile.
    sqlite3_bind_int64(st.s, 3, tmsRow(key));
    sqlite3_bind_blob(st.s, 4, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(st.s, 5, clock_());
    int rc = sqlite3_step(st.s);
    if (rc == SQLITE_FULL || rc == SQLITE_IOERR) {
        // A full disk: the oldest tiles make room once; failing that the tile lives in memory only.
        evictOldestLocked(std::max<std::int64_t>(diskSizeLocked() / 8, static_cast<std::int64_t>(bytes.size())));
        sqlite3_reset(st.s);
        rc = sqlite3_step(st.s);
    }
    if (rc == SQLITE_DONE) enforceCapLocked();
}

void TileImageCache::enforceCapLocked() {
    // Down to seven eighths of the cap, so that not every later write evicts again. Pages are not
    // tile bytes: a round that leaves the files above the cap is followed by another.
    if (diskSizeLocked() <= sizeCap_) return;
    // The write-ahead log counts, but is no reason to evict: it goes back into the files first.
    for (auto& [s, db] : dbs_) sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
    // Example: with a cap of 80 MiB and files of 82, it asks for 82 - 80 + 10 = 12 MiB, leaving
    // about 70. The round limit, and stopping when nothing was evicted, keep a cap that cannot be
    // met from looping for ever.
    for (int round = 0; round < 8; ++round) {
        const std::int64_t size = diskSizeLocked();
        if (size <= sizeCap_ || evictOldestLocked(size - sizeCap_ + sizeCap_ / 8) == 0) return;
    }
}

std::shared_ptr<platform::Image> TileImageCache::imageFromMemory(const TileKey& key) {
    std::lock_guard<std::mutex> l(mutex_);
    auto it = memory_.find(key.toString());
    if (it == memory_.end()) return nullptr;
    auto image = it->second->second;
    // splice moves the node without invalidating the iterator kept in memory_.
    lru_.splice(lru_.begin(), lru_, it->second);
    return image;
}

// Reads under the lock, decodes outside it, then locks again to keep the image. Two threads may
// decode the same tile meanwhile; the later image replaces the earlier one in memory.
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
        // Copied because SQLite's pointer is good only until the statement moves on or is
        // finalized.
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
    // Bytes that do not decode give null and their row stays; OSMTileOverlayView then treats the
    // tile as missing, and a successful download replaces the row.
    return image;
}

// Nothing is decoded and last_access stays as it is, so asking does not protect a tile from
// eviction.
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
    // What the files take: the database's pages (freed ones are given back by the incremental
    // vacuum) and its write-ahead log.
    std::int64_t total = 0;
    // Only open databases count. 1000 pages of 4096 bytes make 4096000, plus the log; a missing
    // log sets ec and adds nothing.
    for (auto& [source, db] : dbs_) {
        Stmt pages(db, "PRAGMA page_count");
        Stmt size(db, "PRAGMA page_size");
        if (pages && size && sqlite3_step(pages.s) == SQLITE_ROW && sqlite3_step(size.s) == SQLITE_ROW)
            total += sqlite3_column_int64(pages.s, 0) * sqlite3_column_int64(size.s, 0);
        std::error_code ec;
        const auto wal = std::filesystem::file_size(cachePathForSource(source) + "-wal", ec);
        if (!ec) total += static_cast<std::int64_t>(wal);
    }
    return total;
}

std::int64_t TileImageCache::evictOldestLocked(std::int64_t bytes) {
    // The least recently used tiles, across sources, in batches, until `bytes` of tile data went.
    std::int64_t freed = 0;
    while (freed < bytes) {
        // The source holding the least recently used tile gives up its tiles older than any other
        // source's oldest (at least one).
        sqlite3* oldestDb = nullptr;
        double oldest = 0;
        double nextOldest = std::numeric_limits<double>::infinity();
        for (auto& [s, db] : dbs_) {
            Stmt st(db, "SELECT MIN(last_access) FROM tiles");
            if (st && sqlite3_step(st.s) == SQLITE_ROW && sqlite3_column_type(st.s, 0) != SQLITE_NULL) {
                const double t = sqlite3_column_double(st.s, 0);
                // Finds the smallest and second smallest times in one pass. With sources at 500,
                // 300 and 100, oldest ends at 100 and nextOldest at 300, so only the third
                // source's tiles up to 300 may go in this batch. With one source nextOldest stays
                // infinite and sets no limit.
                if (!oldestDb || t < oldest) {
                    if (oldestDb) nextOldest = oldest;
                    oldestDb = db;
                    oldest = t;
                } else {
                    nextOldest = std::min(nextOldest, t);
                }
            }
        }
        if (!oldestDb) break;
        std::vector<std::int64_t> rows;
        std::int64_t batch = 0;
        {
            Stmt pick(oldestDb, "SELECT rowid, LENGTH(tile_data), last_access FROM tiles ORDER BY last_access LIMIT 32");
            while (pick && freed + batch < bytes && sqlite3_step(pick.s) == SQLITE_ROW &&
                   (rows.empty() || sqlite3_column_double(pick.s, 2) <= nextOldest)) {
                rows.push_back(sqlite3_column_int64(pick.s, 0));
                // The 1 added per row lets an empty tile count as progress; a batch of such tiles
                // would otherwise be 0 and end the loop.
                batch += sqlite3_column_int64(pick.s, 1) + 1;
            }
        }
        // One transaction turns up to 32 deletes into a single commit.
        sqlite3_exec(oldestDb, "BEGIN", nullptr, nullptr, nullptr);
        {
            Stmt del(oldestDb, "DELETE FROM tiles WHERE rowid = ?");
            for (const auto row : rows) {
                if (!del) break;
                sqlite3_bind_int64(del.s, 1, row);
                sqlite3_step(del.s);
                sqlite3_reset(del.s);
            }
        }
        sqlite3_exec(oldestDb, "COMMIT", nullptr, nullptr, nullptr);
        if (batch == 0) break;
        freed += batch;
    }
    // Deleted rows leave free pages that still count in page_count. The vacuum releases them and
    // the checkpoint then carries that into the main file and empties the log; in the other order
    // the vacuum's own writes would stay in the log.
    for (auto& [s, db] : dbs_) {
        sqlite3_exec(db, "PRAGMA incremental_vacuum;", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
    }
    return freed;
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
        // A name such as source-7.mbtiles-wal also gives sscanf its number, since the text after
        // the number does not change the count; ends_with keeps these side files out.
        if (std::sscanf(name.c_str(), "source-%d.mbtiles", &source) == 1 && name.ends_with(".mbtiles")) dbLocked(source);
    }
    // Age runs from last_access, which hits in memory do not renew and disk reads renew at most
    // once an hour.
    double cutoff = clock_() - kMaxAge;
    for (auto& [s, db] : dbs_) {
        Stmt st(db, "DELETE FROM tiles WHERE last_access < ?");
        if (!st) continue;
        sqlite3_bind_double(st.s, 1, cutoff);
        sqlite3_step(st.s);
    }
    for (auto& [s, db] : dbs_) {
        sqlite3_exec(db, "PRAGMA incremental_vacuum;", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
    }
    // The cap comes after the age limit, so younger tiles are evicted only if the files are still
    // too large without the outdated ones.
    enforceCapLocked();
}

}  // namespace skyvela
