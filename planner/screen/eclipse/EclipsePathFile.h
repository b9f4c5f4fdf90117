#pragma once
// The path file of a stored eclipse made on the device: the KML of its generated path (solar
// eclipses only; the elements of a lunar eclipse give no ground path), written atomically.
#include <optional>
#include <string>

#include "platform/foundation/Error.h"

namespace skyvela {

class Eclipse;

struct EclipsePathFile {
    // The KML document, or none for a lunar eclipse or one without its elements.
    static std::optional<std::string> generatedKml(const Eclipse& eclipse);
    // Writes `contents` to `path` through a temporary file and a rename, creating the folder.
    static bool writeAtomically(const std::string& path, const std::string& contents, platform::Error* error);
};

}  // namespace skyvela
