#pragma once
// The map tool kinds by their stored raw value, and their names for the interface.
#include <optional>
#include <string>

#include "map/layers/MapSettings.h"

namespace skyvela {

// The type of a raw value 0 to 4; none for any other value.
std::optional<MapCalculatorType> mapCalculatorTypeWithRawValue(long rawValue);
// The localized name (table "Ephemeris"); a raw value without a type of its own is named as "none".
std::string localizedName(MapCalculatorType type);
std::string localizedNameForRawValue(long rawValue);

}  // namespace skyvela
