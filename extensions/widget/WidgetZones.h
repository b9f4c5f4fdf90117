#pragma once
// The time zone of a coordinate without a network: the zone of the nearest principal place of the
// time-zone database (zone1970.tab), so a place far from this machine never gets this machine's zone.
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/TimeZone.h"
#include "platform/sensors/LocationCoordinate2D.h"

namespace skyvela {

class WidgetZones {
public:
    struct Entry {
        platform::LocationCoordinate2D coordinate;
        std::string zone;
    };
    // The rows of a zone1970.tab text (at most 2000 rows are read).
    static std::vector<Entry> parse(const std::string& text);
    // The zone of the nearest row; none when the table is empty or the zone is unknown.
    static std::optional<platform::TimeZone> nearestZone(const std::vector<Entry>& table,
                                                         platform::LocationCoordinate2D coordinate);
    // Over the system's table (read once; at most 1 MB).
    static std::optional<platform::TimeZone> zoneForCoordinate(platform::LocationCoordinate2D coordinate);
};

}  // namespace skyvela
