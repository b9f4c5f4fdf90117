#pragma once
// A plan as a KMZ file: one placemark in "doc.kml" inside a zip archive, the exchange form other
// map applications open.
#include <string>

#include "platform/foundation/KMLDocument.h"

namespace skyvela {

class Planning;

struct PlannerKmz {
    // A document named after the plan with the plan's placemark.
    static platform::KMLDocument documentForPlan(const Planning& plan);
    // Writes `kml` as "doc.kml" into a new zip archive at `path` (through a temporary file that is
    // moved into place); false when it cannot be written.
    static bool writeKmz(const std::string& kml, const std::string& path);
    // The "doc.kml" of a KMZ file; empty when it cannot be read.
    static std::string readKml(const std::string& path);
};

}  // namespace skyvela
