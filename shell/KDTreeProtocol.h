#pragma once
// What the clustering tree reads from each object it indexes: a title, a coordinate, an identifier
// handed back unchanged on the tree's nodes and pins, and the category's number.
#include <cstdint>
#include <string>
#include <variant>

#include "platform/sensors/LocationCoordinate2D.h"
#include "platform/store/ManagedObjectID.h"

namespace skyvela {

// A predefined point is known by its catalogue number (`pid`), a user point by its store
// identifier; the type tells the two apart.
using PoiIdentifier = std::variant<std::int32_t, platform::ManagedObjectID>;

class KDTreeProtocol {
public:
    virtual ~KDTreeProtocol() = default;
    virtual std::string title() const = 0;
    virtual platform::LocationCoordinate2D coordinate() const = 0;
    virtual PoiIdentifier identifier() const = 0;
    virtual std::int64_t categoryId() const = 0;
};

}  // namespace skyvela
