#pragma once
// What the clustering tree reads of every object it indexes.
#include <cstdint>
#include <string>

#include "platform/sensors/LocationCoordinate2D.h"
#include "poi/PoiIdentifier.h"

namespace skyvela {

class KDTreeProtocol {
public:
    virtual ~KDTreeProtocol() = default;
    virtual const std::string& title() const = 0;
    virtual platform::LocationCoordinate2D coordinate() const = 0;
    // Handed back unchanged on the tree's leaves and the markers made from them.
    virtual const PoiIdentifier& identifier() const = 0;
    virtual std::int64_t categoryId() const = 0;
};

}  // namespace skyvela
