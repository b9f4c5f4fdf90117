#pragma once
// Shorter names over the map tool kinds of MapCalculatorType.h, as the map tools call them.
#include <optional>
#include <string>

#include "map/layers/MapCalculatorType.h"

namespace skyvela {

inline std::optional<MapCalculatorType> mapCalculatorTypeWithRawValue(long rawValue) {
    return mapCalculatorTypeFromRaw(rawValue);
}
// The localized name (table "Ephemeris"); a raw value without a type of its own is named as "none".
inline std::string localizedName(MapCalculatorType type) { return localizedNameForMapCalculatorType(type); }
inline std::string localizedNameForRawValue(long rawValue) {
    const auto type = mapCalculatorTypeFromRaw(rawValue);
    return localizedNameForMapCalculatorType(type.value_or(MapCalculatorType::None));
}

}  // namespace skyvela
