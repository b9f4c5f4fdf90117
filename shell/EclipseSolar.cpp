#include "shell/EclipseSolar.h"

#include <iterator>

#include "platform/foundation/Bundle.h"

namespace skyvela {

std::string EclipseSolar::eclipseTypeToString(std::int32_t displayType) {
    static const char* const keys[] = {"eclipse_not_visible_short", "eclipse_partial", "eclipse_annular",
                                       "eclipse_total", "eclipse_hybrid"};
    return platform::localizedString(keys[keyIndexOfDisplayType(displayType, std::size(keys))], "Ephemeris");
}

std::string EclipseSolar::eclipseLongTypeToString(std::int32_t displayType) {
    static const char* const keys[] = {"eclipse_not_visible_short", "eclipse_partial_sun", "eclipse_annular_sun",
                                       "eclipse_total_sun", "eclipse_hybrid_sun"};
    return platform::localizedString(keys[keyIndexOfDisplayType(displayType, std::size(keys))], "Ephemeris");
}

std::int32_t EclipseSolar::displayTypeOfStoredType(std::int64_t storedType) const {
    switch (storedType) {
        case 0: return 3;
        case 1: return 4;
        case 2: return 2;
        default: return 1;
    }
}

}  // namespace skyvela
