#include "shell/EclipseLunar.h"

#include <iterator>

#include "platform/foundation/Bundle.h"

namespace skyvela {

std::string EclipseLunar::eclipseTypeToString(std::int32_t displayType) {
    static const char* const keys[] = {"eclipse_not_visible_short", "eclipse_penumbral", "eclipse_partial",
                                       "eclipse_total"};
    return platform::localizedString(keys[keyIndexOfDisplayType(displayType, std::size(keys))], "Ephemeris");
}

std::string EclipseLunar::eclipseLongTypeToString(std::int32_t displayType) {
    static const char* const keys[] = {"eclipse_not_visible_short", "eclipse_penumbral_moon", "eclipse_partial_moon",
                                       "eclipse_total_moon"};
    return platform::localizedString(keys[keyIndexOfDisplayType(displayType, std::size(keys))], "Ephemeris");
}

std::int32_t EclipseLunar::displayTypeOfStoredType(std::int64_t storedType) const {
    switch (storedType) {
        case 0: return 3;
        case 1: return 2;
        default: return 1;
    }
}

}  // namespace skyvela
