#pragma once
// The computed peaks of one place, kept in a file of the user's caches folder so that a later
// start copies them back instead of searching again. Periods are held by year and shower id.
// Everything is forgotten when the place moves by more than 10 km; the file is also left unused
// when it was written for another time zone or another shower catalogue. At most seven years are
// kept (the current and the next year are never dropped for size).
//
// Thread-safe: every operation holds the cache's own lock. The cache keeps copies of the periods
// it is given and hands out copies, so no period object is shared with another thread.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "meteors/MeteorShower.h"
#include "platform/sensors/Location.h"

namespace skyvela {

class MeteorShowerCache {
public:
    // "<name>.cache", or "meteorPeaks.cache" without a name; loads the file, then takes the place.
    static std::shared_ptr<MeteorShowerCache> create(const std::optional<platform::Location>& location,
                                                     const std::optional<std::string>& cacheName = std::nullopt);
    MeteorShowerCache(const std::optional<platform::Location>& location, const std::optional<std::string>& cacheName);

    bool cacheEnabled() const { return cacheEnabled_; }
    const std::string& cacheName() const { return cacheName_; }
    std::string localCacheFilePath() const;

    void load();
    // Writes atomically; a failed write is ignored (the next save tries again). Writes nothing
    // when nothing changed since the file was read or last written. The cache is locked only to
    // copy what it holds, so a save on a worker thread keeps the main loop's look-ups waiting for
    // no file; of two saves at once, the file keeps the newer.
    void save();
    // None: clear, no place. Otherwise clear when the place is unknown or more than 10000 m away.
    void setLocation(const std::optional<platform::Location>& location);
    void clear();

    // Stores a copy of a computed period (realPeakMjd not 0) under the shower's id.
    void cacheMeteorShower(const MeteorShower& shower, std::int32_t year, const MeteorShowerActivityPeriod& period);
    // A copy of the stored period; none when absent. A present year is marked as used.
    MeteorShowerActivityPeriodPtr activityPeriodForMeteorShower(const MeteorShower& shower, std::int32_t year);
    MeteorShowerActivityPeriodPtr activityPeriodForMeteorShowerId(std::int64_t meteorId, std::int32_t year);

    std::vector<std::int32_t> accessedYears() const;
    std::vector<std::int32_t> cachedYears() const;
    std::optional<platform::LocationCoordinate2D> cachedLocation() const;

    // The year that counts as "now" when trimming (default: the device clock's local year).
    void setCurrentYearOverride(std::optional<std::int32_t> year) { currentYearOverride_ = year; }
    // FNV-1a of the shipped catalogue's bytes: the cache file belongs to one catalogue.
    static std::uint64_t catalogChecksum();

private:
    using YearPeriods = std::map<std::int32_t, MeteorShowerActivityPeriodPtr>;
    void clearLocked();
    void accessedToYear(std::int32_t year);
    void resizeCacheIfNecessary();

    mutable std::mutex lock_;
    bool cacheEnabled_ = true;
    std::string cacheName_;
    platform::LocationCoordinate2D cachedLocation_ = platform::kLocationCoordinate2DInvalid;
    std::map<std::int32_t, YearPeriods> activityPeriods_;
    std::vector<std::int32_t> accessedYears_;  // most recently used first
    std::optional<std::int32_t> currentYearOverride_;
    std::string zoneName_;                    // the working zone the peaks were found in
    std::uint64_t version_ = 1;               // one more at each change
    std::atomic<std::uint64_t> written_{0};   // the version the file holds
    std::mutex writeLock_;                    // one write of the file at a time
};

}  // namespace skyvela
