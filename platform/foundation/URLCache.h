#pragma once
// A cache of HTTP answers to GET requests, in memory and on disk (an SQLite file), each bounded in
// bytes with least-recently-used eviction. Answers larger than a twentieth of a store's capacity
// are not kept in that store. Safe from any thread.
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/foundation/Date.h"
#include "platform/foundation/HTTPURLResponse.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/URLRequest.h"

struct sqlite3;

namespace platform {

struct CachedURLResponse {
    HTTPURLResponse response;
    Data data;
    Date storedAt;  // when it was stored
};

class URLCache {
public:
    static constexpr std::size_t kDefaultMemoryCapacity = 10u * 1024u * 1024u;
    static constexpr std::size_t kDefaultDiskCapacity = 20u * 1024u * 1024u;

    // `diskPath` is the cache's SQLite file (its folder is made when needed); empty keeps the
    // cache in memory only.
    URLCache(std::size_t memoryCapacity, std::size_t diskCapacity, std::string diskPath);
    ~URLCache();
    URLCache(const URLCache&) = delete;
    URLCache& operator=(const URLCache&) = delete;

    // The process's cache: 10 MiB in memory, 20 MiB on disk in the caches directory.
    static std::shared_ptr<URLCache> shared();
    static void setShared(std::shared_ptr<URLCache> cache);

    // The stored answer for a GET request, whatever its age.
    std::optional<CachedURLResponse> cachedResponseForRequest(const URLRequest& request);
    void storeCachedResponse(const CachedURLResponse& cached, const URLRequest& request);
    void removeCachedResponseForRequest(const URLRequest& request);
    // Empties memory and disk (the answer to a memory warning).
    void removeAllCachedResponses();

    std::size_t memoryCapacity() const;
    std::size_t diskCapacity() const;
    void setMemoryCapacity(std::size_t bytes);
    void setDiskCapacity(std::size_t bytes);
    std::size_t currentMemoryUsage() const;
    std::size_t currentDiskUsage() const;
    const std::string& diskPath() const { return diskPath_; }

    // Whether an answer may be stored at all (GET, a cacheable status, no "no-store").
    static bool isCacheable(const URLRequest& request, const HTTPURLResponse& response);
    // Whether a stored answer may be used without asking the server (max-age, Expires, or a
    // tenth of the time since Last-Modified), judged at `now`.
    static bool isFresh(const CachedURLResponse& cached, Date now);

private:
    struct MemoryEntry {
        std::string key;
        CachedURLResponse cached;
        std::size_t cost;
    };
    static std::string keyFor(const URLRequest& request);
    static std::size_t costOf(const CachedURLResponse& cached);
    bool openDiskLocked();
    void trimMemoryLocked();
    void trimDiskLocked();
    void removeMemoryLocked(const std::string& key);

    mutable std::mutex mutex_;
    std::size_t memoryCapacity_;
    std::size_t diskCapacity_;
    std::string diskPath_;
    std::list<MemoryEntry> lru_;  // most recent first
    std::unordered_map<std::string, std::list<MemoryEntry>::iterator> index_;
    std::size_t memoryUsage_ = 0;
    sqlite3* db_ = nullptr;
    bool diskFailed_ = false;
};

}  // namespace platform
