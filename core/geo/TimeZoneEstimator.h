#pragma once
// The time zone of a place without a network: looked up in the zone map that ships with the
// application (resources/timezones.svtz, derived by tools/derive_time_zones.js from the zone
// boundaries of timezone-boundary-builder). Where no zone's polygon holds the place (open sea) the
// zone is the nautical one of the longitude, Etc/GMT-1 for 7.5°E..22.5°E (UTC+1) and so on.
//
// Every place that needs a zone and has no time-zone service set up asks this one estimator: the
// planner (through TimeZoneRequestOperation), the information screens, plans, the widget program
// and its panels, and the tools.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/TimeZone.h"
#include "platform/sensors/LocationCoordinate2D.h"

namespace skyvela {

class TimeZoneEstimator {
public:
    // Budgets of the zone map file.
    static constexpr std::size_t kMaximumFileSize = 16u << 20;
    static constexpr std::uint32_t kMaximumZones = 4096;
    static constexpr std::size_t kMaximumNameBytes = 1u << 20;
    static constexpr int kMaximumDepth = 40;

    // A zone map read from the bytes of a zone map file; none when they are not one.
    class Map;
    static std::shared_ptr<const Map> mapFromBytes(std::string_view bytes);
    // A zone map file read: the map, or why there is none ("is missing", "is not a regular file",
    // "is larger than 16 MB", "cannot be read", "is damaged"). Only a regular file is read, opened
    // without waiting, so a pipe in its place cannot hold the reader up.
    struct MapFile {
        std::shared_ptr<const Map> map;
        std::string problem;
    };
    static MapFile readMap(const std::string& path);
    // The shipped map (read once, shared); none when it is missing or damaged.
    static std::shared_ptr<const Map> shippedMap();
    // Why the shipped map is not in use, naming its file ("the zone map …/timezones.svtz is
    // missing"); none when it is. The programs say so at start and end, as for a missing
    // resources folder: without the map every place would get the nautical zone of its longitude.
    static std::optional<std::string> shippedMapProblem();

    explicit TimeZoneEstimator(std::shared_ptr<const Map> map = shippedMap());

    // The zone's name: the map's zone at the place when this system knows it, else the nautical
    // zone of the longitude ("Etc/GMT", "Etc/GMT-2" for UTC+2); none for a coordinate that is no
    // place on Earth.
    std::optional<std::string> zoneNameForCoordinate(platform::LocationCoordinate2D coordinate) const;
    std::optional<platform::TimeZone> timeZoneForCoordinate(platform::LocationCoordinate2D coordinate) const;

    // The zones the map names (none without a map).
    std::vector<std::string> mapZoneNames() const;

    // The nautical zone of a longitude: Etc/GMT±N by 15° (N = hours west of Greenwich).
    static std::string nauticalZoneName(double longitude);

    // The estimate of the shipped map (the zone used wherever no service is set up).
    static std::optional<platform::TimeZone> estimatedTimeZone(platform::LocationCoordinate2D coordinate);

private:
    // The map's zone index at a valid place; none for open sea or a zone unknown here.
    const platform::TimeZone* mapZone(platform::LocationCoordinate2D coordinate) const;
    std::shared_ptr<const Map> map_;
};

}  // namespace skyvela
