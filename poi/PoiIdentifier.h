#pragma once
// What identifies a point on the map: a number (a predefined point's pid, or a cluster's number
// on the tree's inner nodes) or a user point's store identifier. Anything that is not a number is
// a user point.
#include <cstdint>
#include <variant>

#include "platform/store/ManagedObjectID.h"

namespace skyvela {

using PoiIdentifier = std::variant<std::monostate, std::int64_t, platform::ManagedObjectID>;

inline bool poiIdentifierIsNumber(const PoiIdentifier& id) { return std::holds_alternative<std::int64_t>(id); }
inline bool poiIdentifierIsObjectID(const PoiIdentifier& id) { return std::holds_alternative<platform::ManagedObjectID>(id); }

}  // namespace skyvela
