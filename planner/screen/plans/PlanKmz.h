#pragma once
// KMZ files of saved plans: a ZIP holding "plan.kml" with one placemark a plan and, when asked,
// the plans' photos under "images/".
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace skyvela {

class Planning;

struct PlanKmz {
    // The KMZ bytes; none when the archive could not be written.
    static std::optional<std::vector<std::uint8_t>> kmzForPlans(const std::vector<std::shared_ptr<Planning>>& plans,
                                                                bool addImages);
    // Writes the KMZ of one plan (no photos) to `path`, replacing an older file atomically.
    static bool writePlanKmz(const Planning& plan, const std::string& path);
};

}  // namespace skyvela
