#pragma once
// Texts of the strings tables most screens draw their words from: "Common", "Ephemeris" and
// "Calculators".
#include <string>

#include "platform/foundation/Bundle.h"

namespace skyvela {

inline std::string common(const char* key) { return platform::localizedString(key, "Common"); }
inline std::string eph(const char* key) { return platform::localizedString(key, "Ephemeris"); }
inline std::string calculators(const char* key) { return platform::localizedString(key, "Calculators"); }

}  // namespace skyvela
