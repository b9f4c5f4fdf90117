/*
 * Keeps computed peaks in memory by year and shower id, and moves them to and from one archive
 * file. Construction loads the file first and then applies the location, which may empty what was
 * just loaded. Every change to the stored data raises version_, and save compares it with written_
 * to decide whether the file is behind. lock_ guards the data in memory and writeLock_ the writing
 * of the file; save lets go of the first before it takes the second, so the two are not held
 * together. Trimming by last use happens when a new year is added.
 */
#include "meteors/MeteorShowerCache.h"
#include "platform/foundation/RegularFile.h"

#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace skyvela {
namespace {

// Used both when the root object is written and when it is read back, so the two sides agree on
// the class name.
constexpr const char* kRootClass = "CacheData";
// The peaks of many years and places: a larger file is not this cache's.
constexpr std::size_t kMaximumCacheFileSize = 16u << 20;

// Archives one year: each period under its id as text, plus the list of ids under "keys". The
// reader cannot do without that list, because keysOf is how it learns which entries to ask for. It
// refers to the caller's map, which must outlive it.
class YearCoder : public platform::Coding {
public:
    explicit YearCoder(const std::map<std::int32_t, MeteorShowerActivityPeriodPtr>& periods) : periods_(periods) {}
    std::string classNameForCoder() const override { return "NSMutableDictionary"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override {
        platform::PlistArray ids;
        for (const auto& [id, period] : periods_) {
            ids.emplace_back(static_cast<long>(id));
            coder.encodeObject(*period, std::to_string(id));
        }
        coder.encodePropertyList(platform::PlistValue(ids), "keys");
    }

private:
    const std::map<std::int32_t, MeteorShowerActivityPeriodPtr>& periods_;
};

// Same layout one level up: each year is a nested YearCoder under the year as text, and "keys"
// lists the years.
class ActivityCoder : public platform::Coding {
public:
    explicit ActivityCoder(const std::map<std::int32_t, std::map<std::int32_t, MeteorShowerActivityPeriodPtr>>& years)
        : years_(years) {}
    std::string classNameForCoder() const override { return "NSMutableDictionary"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override {
        platform::PlistArray keys;
        for (const auto& [year, periods] : years_) {
            keys.emplace_back(static_cast<long>(year));
            coder.encodeObject(YearCoder(periods), std::to_string(year));
        }
        coder.encodePropertyList(platform::PlistValue(keys), "keys");
    }

private:
    const std::map<std::int32_t, std::map<std::int32_t, MeteorShowerActivityPeriodPtr>>& years_;
};

// The top level holds the place, the zone and the catalogue checksum beside the activity tree, so
// load can turn the file down before it reads any period. The activity coder is held by reference
// and must outlive this object.
class RootCoder : public platform::Coding {
public:
    RootCoder(platform::LocationCoordinate2D c, std::string zone, const ActivityCoder& activity)
        : c_(c), zone_(std::move(zone)), activity_(activity) {}
    std::string classNameForCoder() const override { return kRootClass; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override {
        coder.encodeDouble(c_.latitude, "coordinate_lat");
        coder.encodeDouble(c_.longitude, "coordinate_lng");
        coder.encodeString(zone_, "time_zone");
        coder.encodeString(std::to_string(MeteorShowerCache::catalogChecksum()), "catalog_checksum");
        coder.encodeObject(activity_, "activity");
    }

private:
    platform::LocationCoordinate2D c_;
    std::string zone_;
    const ActivityCoder& activity_;
};

// A missing list, or one that is not an array, gives no keys: the level then reads as empty and
// not as broken.
std::vector<std::int32_t> keysOf(const platform::KeyedUnarchiver& coder) {
    std::vector<std::int32_t> keys;
    const auto list = coder.decodePropertyListForKey("keys");
    if (!list) return keys;
    if (const auto* array = list->arrayValue()) {
        for (const auto& v : *array) {
            keys.push_back(static_cast<std::int32_t>(v.integerValue()));
        }
    }
    return keys;
}

// Shortest distance on the WGS84 ellipsoid, from latitudes and longitudes in degrees.
double distanceInMetres(platform::LocationCoordinate2D a, platform::LocationCoordinate2D b) {
    double s12 = 0.0;
    GeographicLib::Geodesic::WGS84().Inverse(a.latitude, a.longitude, b.latitude, b.longitude, s12);
    return s12;
}

}  // namespace

std::uint64_t MeteorShowerCache::catalogChecksum() {
    // A function-local static is initialised once, even with several threads calling, so the
    // catalogue is read a single time per run. When the resource is not found, the result is the
    // starting value of the hash.
    static const std::uint64_t checksum = [] {
        std::uint64_t h = 14695981039346656037ull;
        const auto path = platform::Bundle::mainBundle().pathForResource("meteors", "json");
        if (!path) return h;
        std::ifstream in(*path, std::ios::binary);
        char ch = 0;
        while (in.get(ch)) {
            // The cast keeps bytes from 0x80 up from being sign-extended: 0xE9 as a signed char
            // would flip all the upper bits of the hash too.
            h ^= static_cast<unsigned char>(ch);
            h *= 1099511628211ull;
        }
        return h;
    }();
    return checksum;
}

std::shared_ptr<MeteorShowerCache> MeteorShowerCache::create(const std::optional<platform::Location>& location,
                                                             const std::optional<std::string>& cacheName) {
    return std::make_shared<MeteorShowerCache>(location, cacheName);
}

MeteorShowerCache::MeteorShowerCache(const std::optional<platform::Location>& location,
                                     const std::optional<std::string>& cacheName)
    : cacheName_(cacheName ? *cacheName + ".cache" : "meteorPeaks.cache") {
    // load fills the periods but not the order of use, which the file does not hold. The years are
    // therefore entered here, in the ascending order of the map.
    load();
    {
        std::lock_guard<std::mutex> guard(lock_);
        accessedYears_.clear();
        for (const auto& [year, periods] : activityPeriods_) accessedYears_.push_back(year);
    }
    // Comes after load, so that the place read from the file can be compared with the given one:
    // within 10 km the loaded peaks stay, otherwise they are dropped.
    setLocation(location);
}

std::string MeteorShowerCache::localCacheFilePath() const {
    return (std::filesystem::path(platform::ContainerPaths::cachesDirectory()) / cacheName_).string();
}

void MeteorShowerCache::load() {
    std::lock_guard<std::mutex> guard(lock_);
    // Taken here, on the thread that reads the zone: a save may run on another.
    zoneName_ = CachedCalendar::timeZone().name();
    // Empties the cache before anything can fail, so each early return below leaves it without
    // periods and without a place.
    clearLocked();
    cachedLocation_ = platform::kLocationCoordinate2DInvalid;
    // A regular file of the caches folder only, read without waiting on anything else there.
    const auto file = platform::readRegularFile(localCacheFilePath(), kMaximumCacheFileSize);
    if (!file) return;
    const platform::Data data(file.bytes.begin(), file.bytes.end());
    const auto root = platform::KeyedUnarchiver::unarchiverForReadingFromData(data, nullptr, kRootClass);
    if (!root) return;
    // Peaks depend on the working zone (local nights) and on the catalogue they were found with.
    if (root->decodeStringForKey("time_zone").value_or("") != zoneName_ ||
        root->decodeStringForKey("catalog_checksum").value_or("") != std::to_string(catalogChecksum())) {
        return;
    }
    // Read into a local map and moved into the cache only at the end, so a broken record halfway
    // through does not leave half a file in memory.
    std::map<std::int32_t, YearPeriods> years;
    if (const auto activity = root->decodeObjectForKey("activity")) {
        for (const std::int32_t year : keysOf(*activity)) {
            const auto yearCoder = activity->decodeObjectForKey(std::to_string(year));
            // A year that is listed but has no entry counts as a broken file, just like an
            // unreadable period further down.
            if (!yearCoder) return;
            YearPeriods& periods = years[year];
            for (const std::int32_t id : keysOf(*yearCoder)) {
                const auto periodCoder = yearCoder->decodeObjectForKey(std::to_string(id));
                auto period = periodCoder ? MeteorShowerActivityPeriod::createWithCoder(*periodCoder) : nullptr;
                if (!period) return;  // one broken record makes the whole file unusable
                // Damaged numbers (an infinite rate, a moon lit 1000 %): this one peak is
                // searched again.
                if (!period->hasSoundValues()) continue;
                periods[id] = period;
            }
        }
    }
    // The place is taken over together with the periods, because setLocation measures from it to
    // decide whether they still hold.
    cachedLocation_ = {root->decodeDoubleForKey("coordinate_lat"), root->decodeDoubleForKey("coordinate_lng")};
    activityPeriods_ = std::move(years);
    written_ = ++version_;  // the file holds what is here
}

void MeteorShowerCache::save() {
    // A pass saves after each class of showers, most often with nothing new found: the whole
    // cache is then not archived again. The periods held are never changed in place (a new
    // peak replaces its period), so the copy shares them.
    std::map<std::int32_t, YearPeriods> years;
    platform::LocationCoordinate2D location;
    std::string zone;
    std::uint64_t version = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Equal numbers mean the file already holds this state. written_ starts at 0 and version_
        // at 1, so a cache that has read no file is written at its first save.
        if (version_ == written_) return;
        // Copies the maps but shares the period objects, which keeps the time under lock_ short.
        // Anyone who starts changing a stored period in place must copy the periods here too.
        years = activityPeriods_;
        location = cachedLocation_;
        zone = zoneName_;
        version = version_;
    }
    // Needs a name: the root coder keeps only a reference to it while the archive is made.
    const ActivityCoder activity(years);
    const platform::Data data = platform::KeyedArchiver::archivedDataWithRootObject(RootCoder(location, zone, activity));
    std::lock_guard<std::mutex> write(writeLock_);
    // If one save copied version 5 and another copied 7 and wrote first, the first finds 7 here
    // and leaves the newer file alone. written_ is atomic because load sets it under lock_, while
    // save sets it under writeLock_.
    if (written_ >= version) return;  // a newer copy was written meanwhile
    const std::string path = localCacheFilePath();
    // The bytes go to a neighbouring file that then takes the place of the real one, so a write
    // that stops halfway leaves the old cache as it was. The temporary name is the same for all
    // saves, which is one reason for writeLock_.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        if (!out) return;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    // Records the version that was copied and not the current one: a change made during the write
    // leaves version_ ahead, and the next save writes again.
    if (!ec) written_ = version;
}

void MeteorShowerCache::setLocation(const std::optional<platform::Location>& location) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!location) {
        clearLocked();
        cachedLocation_ = platform::kLocationCoordinate2DInvalid;
        // Raised even when there were no periods to drop, since the loss of the place is itself a
        // change to be saved.
        ++version_;
        return;
    }
    // The validity test comes first, so no distance is taken from an unset place. After a short
    // move the old place is kept on purpose: the distance is measured from where the peaks belong,
    // so two steps of 6 km in one direction add up to 12 km and clear the cache.
    if (!platform::locationCoordinate2DIsValid(cachedLocation_) ||
        distanceInMetres(cachedLocation_, location->coordinate) > 10000.0) {
        clearLocked();
        cachedLocation_ = location->coordinate;
        ++version_;
    }
}

// Forgets the periods but keeps the place, so new peaks for the same place can be stored straight
// away.
void MeteorShowerCache::clear() {
    std::lock_guard<std::mutex> guard(lock_);
    clearLocked();
}

// The caller must hold lock_; the mutex is not recursive, so calling clear() from a locked method
// would deadlock. An already empty cache does not count as changed.
void MeteorShowerCache::clearLocked() {
    if (!activityPeriods_.empty()) ++version_;
    activityPeriods_.clear();
    accessedYears_.clear();
}

void MeteorShowerCache::cacheMeteorShower(const MeteorShower& shower, std::int32_t year,
                                          const MeteorShowerActivityPeriod& period) {
    // Only 0 is turned away. A period marked -4 is stored, so the finding that there is no usable
    // night is remembered as well.
    if (period.realPeakMjd == 0.0) return;
    std::lock_guard<std::mutex> guard(lock_);
    if (activityPeriods_.find(year) == activityPeriods_.end()) {
        // The empty year is added before trimming so that it counts towards the limit, and it is
        // marked as used first so that older years are tried for removal before it.
        activityPeriods_[year];
        accessedToYear(year);
        resizeCacheIfNecessary();
    }
    auto it = activityPeriods_.find(year);
    if (it == activityPeriods_.end()) return;  // trimmed at once (only C and C + 1 are kept over the limit)
    // A new object replaces the entry and the old one is left untouched, because a save may still
    // be reading it through its shared pointer.
    it->second[static_cast<std::int32_t>(shower.meteorId)] = std::make_shared<MeteorShowerActivityPeriod>(period);
    ++version_;
}

MeteorShowerActivityPeriodPtr MeteorShowerCache::activityPeriodForMeteorShower(const MeteorShower& shower,
                                                                               std::int32_t year) {
    return activityPeriodForMeteorShowerId(shower.meteorId, year);
}

MeteorShowerActivityPeriodPtr MeteorShowerCache::activityPeriodForMeteorShowerId(std::int64_t meteorId,
                                                                                 std::int32_t year) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!cacheEnabled_) return nullptr;
    const auto it = activityPeriods_.find(year);
    if (it == activityPeriods_.end()) return nullptr;
    // The year counts as used even when this shower has no entry in it. The order of use is not
    // part of the file, so version_ stays the same.
    accessedToYear(year);
    const auto p = it->second.find(static_cast<std::int32_t>(meteorId));
    if (p == it->second.end()) return nullptr;
    return std::make_shared<MeteorShowerActivityPeriod>(*p->second);
}

// Moves the year to the front, removing its old place first so that it is listed once. The caller
// holds lock_.
void MeteorShowerCache::accessedToYear(std::int32_t year) {
    accessedYears_.erase(std::remove(accessedYears_.begin(), accessedYears_.end(), year), accessedYears_.end());
    accessedYears_.insert(accessedYears_.begin(), year);
}

// Called with lock_ held. It walks from the least recently used year towards the front until seven
// are left, passing over the current and the next year. With 2025 current and the order 2032, 2031
// and so on down to 2025, it skips 2025 and 2026, drops 2027 and stops.
void MeteorShowerCache::resizeCacheIfNecessary() {
    if (activityPeriods_.size() < 8 || accessedYears_.size() < 8) return;
    const std::size_t n = accessedYears_.size();
    const std::int32_t current =
        currentYearOverride_ ? *currentYearOverride_ : DateEphemeris::yearValue(platform::Date::now());
    std::size_t removed = 0;
    for (std::size_t i = n; i-- > 0 && removed < n - 7;) {
        const std::int32_t year = accessedYears_[i];
        if (year == current || year == current + 1) continue;
        activityPeriods_.erase(year);
        // Going backwards, an erase shifts only entries already visited, so the index stays right.
        accessedYears_.erase(accessedYears_.begin() + static_cast<std::ptrdiff_t>(i));
        ++removed;
    }
}

std::vector<std::int32_t> MeteorShowerCache::accessedYears() const {
    std::lock_guard<std::mutex> guard(lock_);
    return accessedYears_;
}

std::vector<std::int32_t> MeteorShowerCache::cachedYears() const {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<std::int32_t> years;
    for (const auto& [year, periods] : activityPeriods_) years.push_back(year);
    return years;
}

std::optional<platform::LocationCoordinate2D> MeteorShowerCache::cachedLocation() const {
    std::lock_guard<std::mutex> guard(lock_);
    // An unset place is reported as none, so callers do not see the invalid marker coordinate.
    if (!platform::locationCoordinate2DIsValid(cachedLocation_)) return std::nullopt;
    return cachedLocation_;
}

}  // namespace skyvela
