#pragma once
// A GPX document (versions 1.0 and 1.1) as far as the application reads one: its top-level
// waypoints (`wpt`) with latitude, longitude, name and comment. Routes, tracks and extensions are
// passed over (routes and tracks counted); a waypoint whose coordinates are missing, not numbers
// or off the globe is left out (and counted). Elements are matched by local name (any prefix).
// Texts are valid UTF-8. A DOCTYPE in the prolog, input over kMaxSize and anything that is not
// XML with a `gpx` root are refused.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Error.h"

namespace platform {

inline constexpr const char* kGPXErrorDomain = "GPXDocument";

struct GPXWaypoint {
    double latitude = 0;
    double longitude = 0;
    std::optional<std::string> name;
    std::optional<std::string> comment;
};

class GPXDocument {
public:
    static constexpr std::size_t kMaxSize = 32u * 1024 * 1024;

    std::vector<GPXWaypoint> waypoints;
    // What the reader passed over: top-level waypoints without a valid position, routes, tracks.
    std::size_t waypointsWithoutPosition = 0, routes = 0, tracks = 0;

    static std::optional<GPXDocument> parse(std::string_view xml, Error* error = nullptr);
};

}  // namespace platform
