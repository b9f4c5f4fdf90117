#include "core/astro/BodyLines.h"

namespace skyvela {

BodyLines::BodyLines(bool useGeodesics) {
    if (useGeodesics) {
        riseLinePositions_.emplace();
        setLinePositions_.emplace();
    }
}

bool BodyLines::useGeodesics(const platform::UserDefaults& settings) {
    return settings.boolForKey(kUserDefaultsUseGeodesics);
}

}  // namespace skyvela
