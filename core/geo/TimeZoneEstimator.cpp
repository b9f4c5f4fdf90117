#include "core/geo/TimeZoneEstimator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/RegularFile.h"

namespace skyvela {

// The zone map: a quad-tree over a rectangle of longitude and latitude, halved at every level.
// Breadth first, bit 4i+k tells whether child k of node i (south-west, south-east, north-west,
// north-east) is a node, the node 1 + (set bits before it), or a leaf, leaf (clear bits before it).
class TimeZoneEstimator::Map {
public:
    static constexpr std::uint16_t kOpenSea = 0xFFFF;

    double west = 0, south = 0, east = 0, north = 0;
    std::vector<std::string> names;
    // Each zone is made the first time a look-up lands in it (a map names some 400 and a program
    // needs a few): none, a name this system does not know.
    mutable std::vector<std::once_flag> made;
    mutable std::vector<std::optional<platform::TimeZone>> zones;
    std::vector<std::uint64_t> bits;
    std::vector<std::uint32_t> ranks;  // set bits before each word
    std::vector<std::uint16_t> leaves;

    // The leaf's value at a place inside the rectangle.
    std::uint16_t leafAt(double latitude, double longitude) const {
        double w = west, s = south, e = east, n = north;
        std::uint64_t node = 0;
        for (int depth = 0; depth < kMaximumDepth; ++depth) {
            const double mx = (w + e) / 2, my = (s + n) / 2;
            const bool isEast = longitude >= mx, isNorth = latitude >= my;
            (isEast ? w : e) = mx;
            (isNorth ? s : n) = my;
            const std::uint64_t pos = node * 4 + (isNorth ? 2 : 0) + (isEast ? 1 : 0);
            const std::uint64_t word = bits[pos >> 6], bit = pos & 63;
            const std::uint64_t ones = ranks[pos >> 6] + std::popcount(word & ((std::uint64_t(1) << bit) - 1));
            if (!(word >> bit & 1)) return leaves[pos - ones];
            node = ones + 1;
        }
        return kOpenSea;  // a map that loops: no answer from it
    }
};

namespace {

struct Reader {
    std::string_view bytes;
    std::size_t at = 0;
    bool ok = true;

    template <typename T>
    T next() {
        T v{};
        if (bytes.size() - at < sizeof(T)) {
            ok = false;
            return v;
        }
        std::memcpy(&v, bytes.data() + at, sizeof(T));  // the file is little-endian, as this machine
        at += sizeof(T);
        return v;
    }
    std::string_view take(std::size_t n) {
        if (bytes.size() - at < n) {
            ok = false;
            return {};
        }
        const auto v = bytes.substr(at, n);
        at += n;
        return v;
    }
};

// The nautical zones Etc/GMT+12 .. Etc/GMT-12, by hours east of Greenwich.
const platform::TimeZone& nauticalZone(int hoursEast) {
    static const std::vector<platform::TimeZone> zones = [] {
        std::vector<platform::TimeZone> made;
        for (int h = -12; h <= 12; ++h)
            made.push_back(platform::TimeZone::timeZoneWithName(TimeZoneEstimator::nauticalZoneName(h * 15.0))
                               .value_or(*platform::TimeZone::timeZoneForSecondsFromGMT(h * 3600L)));
        return made;
    }();
    return zones[static_cast<std::size_t>(hoursEast + 12)];
}

int hoursEastOfLongitude(double longitude) { return static_cast<int>(std::lround(longitude / 15.0)); }

bool isPlace(platform::LocationCoordinate2D c) {
    return std::isfinite(c.latitude) && std::isfinite(c.longitude) && std::fabs(c.latitude) <= 90 && std::fabs(c.longitude) <= 180;
}

}  // namespace

std::string TimeZoneEstimator::nauticalZoneName(double longitude) {
    const int hours = hoursEastOfLongitude(longitude);
    if (hours == 0) return "Etc/GMT";
    // The Etc names count hours west: Etc/GMT-2 is two hours ahead of Greenwich.
    return std::string("Etc/GMT") + (hours > 0 ? "-" : "+") + std::to_string(std::abs(hours));
}

std::shared_ptr<const TimeZoneEstimator::Map> TimeZoneEstimator::mapFromBytes(std::string_view bytes) {
    if (bytes.size() > kMaximumFileSize) return nullptr;
    Reader r{bytes};
    if (r.take(4) != "SVTZ" || r.next<std::uint32_t>() != 1) return nullptr;
    auto map = std::make_shared<Map>();
    map->west = r.next<double>();
    map->south = r.next<double>();
    map->east = r.next<double>();
    map->north = r.next<double>();
    if (!(map->west < map->east && map->south < map->north) || map->west < -180 || map->east > 180 || map->south < -90 ||
        map->north > 90)
        return nullptr;
    const auto zoneCount = r.next<std::uint32_t>();
    const auto nameBytes = r.next<std::uint32_t>();
    if (!r.ok || zoneCount > kMaximumZones || nameBytes > kMaximumNameBytes) return nullptr;
    const auto names = r.take(nameBytes);
    for (std::size_t start = 0; start < names.size() && map->names.size() < zoneCount;) {
        const auto end = names.find('\n', start);
        if (end == std::string_view::npos) break;
        map->names.emplace_back(names.substr(start, end - start));
        start = end + 1;
    }
    const auto nodeCount = r.next<std::uint32_t>();
    const auto leafCount = r.next<std::uint32_t>();
    if (!r.ok || map->names.size() != zoneCount || nodeCount == 0) return nullptr;
    // Every node but the root is a child once; the other children are leaves.
    const std::uint64_t words = (std::uint64_t(nodeCount) * 4 + 63) / 64;
    if (leafCount != std::uint64_t(nodeCount) * 3 + 1 || words * 8 + std::uint64_t(leafCount) * 2 != bytes.size() - r.at) return nullptr;
    map->bits.resize(words);
    map->ranks.resize(words);
    std::uint64_t ones = 0;
    for (std::size_t i = 0; i < words; ++i) {
        const auto low = r.next<std::uint32_t>(), high = r.next<std::uint32_t>();
        map->bits[i] = std::uint64_t(high) << 32 | low;
        if (i + 1 == words && nodeCount * 4 % 64) map->bits[i] &= (std::uint64_t(1) << (nodeCount * 4 % 64)) - 1;
        map->ranks[i] = static_cast<std::uint32_t>(ones);
        ones += static_cast<std::uint64_t>(std::popcount(map->bits[i]));
    }
    if (ones != nodeCount - 1u) return nullptr;
    map->leaves.resize(leafCount);
    for (auto& leaf : map->leaves) {
        leaf = r.next<std::uint16_t>();
        if (leaf != Map::kOpenSea && leaf >= zoneCount) return nullptr;
    }
    if (!r.ok) return nullptr;
    map->made = std::vector<std::once_flag>(map->names.size());
    map->zones.resize(map->names.size());
    return map;
}

TimeZoneEstimator::MapFile TimeZoneEstimator::readMap(const std::string& path) {
    const auto file = platform::readRegularFile(path, kMaximumFileSize);
    if (!file) return {nullptr, file.reason(kMaximumFileSize)};
    auto map = mapFromBytes(file.bytes);
    if (!map) return {nullptr, "is damaged"};
    return {std::move(map), ""};
}

namespace {

std::string shippedMapPath() { return platform::Bundle::mainBundle().resourcePath() + "/timezones.svtz"; }

const TimeZoneEstimator::MapFile& shippedMapFile() {
    static const TimeZoneEstimator::MapFile file = TimeZoneEstimator::readMap(shippedMapPath());
    return file;
}

}  // namespace

std::shared_ptr<const TimeZoneEstimator::Map> TimeZoneEstimator::shippedMap() { return shippedMapFile().map; }

std::optional<std::string> TimeZoneEstimator::shippedMapProblem() {
    const auto& file = shippedMapFile();
    if (file.map) return std::nullopt;
    return "the zone map " + shippedMapPath() + " " + file.problem +
           " (it ships in the resources folder; without it every place would get the nautical zone of its longitude)";
}

TimeZoneEstimator::TimeZoneEstimator(std::shared_ptr<const Map> map) : map_(std::move(map)) {}

std::vector<std::string> TimeZoneEstimator::mapZoneNames() const { return map_ ? map_->names : std::vector<std::string>(); }

const platform::TimeZone* TimeZoneEstimator::mapZone(platform::LocationCoordinate2D c) const {
    if (!map_) return nullptr;
    const double latitude = std::clamp(c.latitude, map_->south, map_->north);
    const double longitude = std::clamp(c.longitude, map_->west, map_->east);
    const std::uint16_t leaf = map_->leafAt(latitude, longitude);
    if (leaf == Map::kOpenSea) return nullptr;
    std::call_once(map_->made[leaf], [&] { map_->zones[leaf] = platform::TimeZone::timeZoneWithName(map_->names[leaf]); });
    return map_->zones[leaf] ? &*map_->zones[leaf] : nullptr;
}

std::optional<std::string> TimeZoneEstimator::zoneNameForCoordinate(platform::LocationCoordinate2D c) const {
    if (!isPlace(c)) return std::nullopt;
    if (const auto* zone = mapZone(c)) return zone->name();
    return nauticalZoneName(c.longitude);
}

std::optional<platform::TimeZone> TimeZoneEstimator::timeZoneForCoordinate(platform::LocationCoordinate2D c) const {
    if (!isPlace(c)) return std::nullopt;
    if (const auto* zone = mapZone(c)) return *zone;
    return nauticalZone(hoursEastOfLongitude(c.longitude));
}

std::optional<platform::TimeZone> TimeZoneEstimator::estimatedTimeZone(platform::LocationCoordinate2D coordinate) {
    static const TimeZoneEstimator shipped;
    return shipped.timeZoneForCoordinate(coordinate);
}

}  // namespace skyvela
