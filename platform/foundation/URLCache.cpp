#include "platform/foundation/URLCache.h"

#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/URL.h"

#include <curl/curl.h>
#include <sqlite3.h>

#include <filesystem>
#include <nlohmann/json.hpp>

namespace platform {
namespace {

std::mutex sharedMutex;
std::shared_ptr<URLCache>& sharedSlot() {
    static auto* slot = new std::shared_ptr<URLCache>();
    return *slot;
}

// Seconds given by a Cache-Control directive ("max-age=600"), or -1.
long directiveSeconds(const std::string& cacheControl, const std::string& name) {
    std::string lower;
    for (char c : cacheControl) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t pos = 0;
    while ((pos = lower.find(name, pos)) != std::string::npos) {
        bool startOk = pos == 0 || lower[pos - 1] == ',' || lower[pos - 1] == ' ';
        std::size_t eq = pos + name.size();
        if (startOk && eq < lower.size() && lower[eq] == '=') {
            char* end = nullptr;
            long v = std::strtol(lower.c_str() + eq + 1, &end, 10);
            if (end != lower.c_str() + eq + 1) return v;
        }
        pos = eq;
    }
    return -1;
}

bool hasDirective(const std::string& cacheControl, const std::string& name) {
    std::string lower;
    for (char c : cacheControl) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(name) != std::string::npos;
}

// An HTTP date as a platform date, or none.
std::optional<Date> httpDate(const std::string& text) {
    if (text.empty()) return std::nullopt;
    time_t t = curl_getdate(text.c_str(), nullptr);
    if (t == -1) return std::nullopt;
    return Date::fromTimeIntervalSince1970(static_cast<double>(t));
}

// An address as the cache keeps it: never with a user name or password.
std::string withoutCredentials(const std::string& address) {
    const auto url = URL::parse(address);
    if (!url) return address;
    return url->hasCredentials() ? url->string() : address;
}

struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Statement() { sqlite3_finalize(s); }
    explicit operator bool() const { return s != nullptr; }
};

}  // namespace

URLCache::URLCache(std::size_t memoryCapacity, std::size_t diskCapacity, std::string diskPath)
    : memoryCapacity_(memoryCapacity), diskCapacity_(diskCapacity), diskPath_(std::move(diskPath)) {}

URLCache::~URLCache() {
    if (db_) sqlite3_close(db_);
}

std::shared_ptr<URLCache> URLCache::shared() {
    std::lock_guard<std::mutex> lock(sharedMutex);
    auto& slot = sharedSlot();
    if (!slot) {
        slot = std::make_shared<URLCache>(kDefaultMemoryCapacity, kDefaultDiskCapacity,
                                          ContainerPaths::cachesDirectory() + "/URLCache/Cache.db");
    }
    return slot;
}

void URLCache::setShared(std::shared_ptr<URLCache> cache) {
    std::lock_guard<std::mutex> lock(sharedMutex);
    sharedSlot() = std::move(cache);
}

std::string URLCache::keyFor(const URLRequest& request) { return withoutCredentials(request.url); }

std::size_t URLCache::costOf(const CachedURLResponse& cached) {
    std::size_t n = cached.data.size() + cached.response.url.size() + 64;
    for (auto& [k, v] : cached.response.headers) n += k.size() + v.size() + 4;
    return n;
}

bool URLCache::isCacheable(const URLRequest& request, const HTTPURLResponse& response) {
    if (request.httpMethod != "GET") return false;
    // No static table: the sessions' threads ask this while the program ends and statics go.
    switch (response.statusCode) {
        case 200: case 203: case 300: case 301: case 410: break;
        default: return false;
    }
    if (hasDirective(response.valueForHTTPHeaderField("Cache-Control"), "no-store")) return false;
    auto it = request.headers.find("Cache-Control");
    if (it != request.headers.end() && hasDirective(it->second, "no-store")) return false;
    return true;
}

bool URLCache::isFresh(const CachedURLResponse& cached, Date now) {
    const auto& r = cached.response;
    std::string cc = r.valueForHTTPHeaderField("Cache-Control");
    if (hasDirective(cc, "no-cache")) return false;
    double age = now.timeIntervalSinceDate(cached.storedAt);
    if (age < 0) return false;  // the clock went back: do not trust the entry
    long maxAge = directiveSeconds(cc, "max-age");
    if (maxAge >= 0) return age < static_cast<double>(maxAge);
    auto served = httpDate(r.valueForHTTPHeaderField("Date")).value_or(cached.storedAt);
    if (auto expires = httpDate(r.valueForHTTPHeaderField("Expires")))
        return age < expires->timeIntervalSinceDate(served);
    if (auto modified = httpDate(r.valueForHTTPHeaderField("Last-Modified")))
        return age < 0.1 * served.timeIntervalSinceDate(*modified);
    return false;
}

bool URLCache::openDiskLocked() {
    if (db_) return true;
    if (diskFailed_ || diskPath_.empty() || diskCapacity_ == 0) return false;
    // The file is the user's alone (0600 in a 0700 folder); an older one open to others is closed.
    ContainerPaths::preparePrivateFile(diskPath_);
    if (sqlite3_open_v2(diskPath_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        diskFailed_ = true;
        return false;
    }
    sqlite3_busy_timeout(db_, 5000);
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    int rc = sqlite3_exec(db_,
                          "CREATE TABLE IF NOT EXISTS responses(key TEXT PRIMARY KEY, url TEXT NOT NULL, "
                          "status INTEGER NOT NULL, headers TEXT NOT NULL, body BLOB, stored REAL NOT NULL, "
                          "accessed REAL NOT NULL, size INTEGER NOT NULL)",
                          nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        diskFailed_ = true;
        return false;
    }
    return true;
}

void URLCache::removeMemoryLocked(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    memoryUsage_ -= it->second->cost;
    lru_.erase(it->second);
    index_.erase(it);
}

void URLCache::trimMemoryLocked() {
    while (memoryUsage_ > memoryCapacity_ && !lru_.empty()) removeMemoryLocked(lru_.back().key);
}

void URLCache::trimDiskLocked() {
    if (!db_) return;
    for (;;) {
        Statement sum(db_, "SELECT COALESCE(SUM(size),0) FROM responses");
        if (!sum || sqlite3_step(sum.s) != SQLITE_ROW) return;
        auto total = static_cast<std::size_t>(sqlite3_column_int64(sum.s, 0));
        if (total <= diskCapacity_) return;
        Statement del(db_, "DELETE FROM responses WHERE key IN (SELECT key FROM responses ORDER BY accessed LIMIT 8)");
        if (!del || sqlite3_step(del.s) != SQLITE_DONE || sqlite3_changes(db_) == 0) return;
    }
}

std::optional<CachedURLResponse> URLCache::cachedResponseForRequest(const URLRequest& request) {
    if (request.httpMethod != "GET") return std::nullopt;
    std::string key = keyFor(request);
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = index_.find(key); it != index_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second);
        return it->second->cached;
    }
    if (!openDiskLocked()) return std::nullopt;
    Statement q(db_, "SELECT url, status, headers, body, stored FROM responses WHERE key = ?");
    if (!q) return std::nullopt;
    sqlite3_bind_text(q.s, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(q.s) != SQLITE_ROW) return std::nullopt;
    CachedURLResponse cached;
    cached.response.url = reinterpret_cast<const char*>(sqlite3_column_text(q.s, 0));
    cached.response.statusCode = static_cast<long>(sqlite3_column_int64(q.s, 1));
    auto headers = nlohmann::json::parse(reinterpret_cast<const char*>(sqlite3_column_text(q.s, 2)), nullptr, false);
    if (headers.is_object())
        for (auto& [k, v] : headers.items())
            if (v.is_string()) cached.response.headers[k] = v.get<std::string>();
    auto* body = static_cast<const std::uint8_t*>(sqlite3_column_blob(q.s, 3));
    cached.data.assign(body, body + sqlite3_column_bytes(q.s, 3));
    cached.storedAt = Date(sqlite3_column_double(q.s, 4));
    Statement touch(db_, "UPDATE responses SET accessed = ? WHERE key = ?");
    if (touch) {
        sqlite3_bind_double(touch.s, 1, Date::now().timeIntervalSinceReferenceDate());
        sqlite3_bind_text(touch.s, 2, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_step(touch.s);
    }
    // Bring it back into memory for the next question.
    std::size_t cost = costOf(cached);
    if (cost <= memoryCapacity_ / 20) {
        lru_.push_front(MemoryEntry{key, cached, cost});
        index_[key] = lru_.begin();
        memoryUsage_ += cost;
        trimMemoryLocked();
    }
    return cached;
}

void URLCache::storeCachedResponse(const CachedURLResponse& original, const URLRequest& request) {
    if (request.httpMethod != "GET") return;
    std::string key = keyFor(request);
    CachedURLResponse cached = original;
    cached.response.url = withoutCredentials(cached.response.url);
    std::size_t cost = costOf(cached);
    std::lock_guard<std::mutex> lock(mutex_);
    removeMemoryLocked(key);
    if (cost <= memoryCapacity_ / 20) {
        lru_.push_front(MemoryEntry{key, cached, cost});
        index_[key] = lru_.begin();
        memoryUsage_ += cost;
        trimMemoryLocked();
    }
    if (!openDiskLocked()) return;
    if (cost > diskCapacity_ / 20) {
        Statement del(db_, "DELETE FROM responses WHERE key = ?");
        if (del) {
            sqlite3_bind_text(del.s, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            sqlite3_step(del.s);
        }
        return;
    }
    nlohmann::json headers = nlohmann::json::object();
    for (auto& [k, v] : cached.response.headers) headers[k] = v;
    std::string headerText = headers.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    Statement ins(db_,
                  "INSERT OR REPLACE INTO responses(key, url, status, headers, body, stored, accessed, size) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    if (!ins) return;
    sqlite3_bind_text(ins.s, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(ins.s, 2, cached.response.url.c_str(), static_cast<int>(cached.response.url.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int64(ins.s, 3, cached.response.statusCode);
    sqlite3_bind_text(ins.s, 4, headerText.c_str(), static_cast<int>(headerText.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(ins.s, 5, cached.data.data(), static_cast<int>(cached.data.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(ins.s, 6, cached.storedAt.timeIntervalSinceReferenceDate());
    sqlite3_bind_double(ins.s, 7, Date::now().timeIntervalSinceReferenceDate());
    sqlite3_bind_int64(ins.s, 8, static_cast<sqlite3_int64>(cost));
    if (sqlite3_step(ins.s) == SQLITE_DONE) trimDiskLocked();
}

void URLCache::removeCachedResponseForRequest(const URLRequest& request) {
    std::string key = keyFor(request);
    std::lock_guard<std::mutex> lock(mutex_);
    removeMemoryLocked(key);
    if (!openDiskLocked()) return;
    Statement del(db_, "DELETE FROM responses WHERE key = ?");
    if (!del) return;
    sqlite3_bind_text(del.s, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_step(del.s);
}

void URLCache::removeAllCachedResponses() {
    std::lock_guard<std::mutex> lock(mutex_);
    lru_.clear();
    index_.clear();
    memoryUsage_ = 0;
    if (openDiskLocked()) sqlite3_exec(db_, "DELETE FROM responses", nullptr, nullptr, nullptr);
}

std::size_t URLCache::memoryCapacity() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return memoryCapacity_;
}

std::size_t URLCache::diskCapacity() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return diskCapacity_;
}

void URLCache::setMemoryCapacity(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    memoryCapacity_ = bytes;
    trimMemoryLocked();
}

void URLCache::setDiskCapacity(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    diskCapacity_ = bytes;
    if (db_) trimDiskLocked();
}

std::size_t URLCache::currentMemoryUsage() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return memoryUsage_;
}

std::size_t URLCache::currentDiskUsage() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!const_cast<URLCache*>(this)->openDiskLocked()) return 0;
    Statement sum(db_, "SELECT COALESCE(SUM(size),0) FROM responses");
    if (!sum || sqlite3_step(sum.s) != SQLITE_ROW) return 0;
    return static_cast<std::size_t>(sqlite3_column_int64(sum.s, 0));
}

}  // namespace platform
