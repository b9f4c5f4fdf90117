#pragma once
// What a PositionManager reports; every method is optional and called on the main run loop.
#include "platform/sensors/Location.h"

namespace skyvela {

class PositionManager;

class PositionManagerDelegate {
public:
    virtual ~PositionManagerDelegate() = default;
    // The user or the system refuses location.
    virtual void positionManagerDidDeniedLocatingPosition(PositionManager& manager) {}
    // A better fix; `goodAccuracy` when its horizontal accuracy is below 70 m (200 m on a tablet).
    virtual void positionManagerDidUpdateToLocationGoodAccuracy(PositionManager& manager,
                                                               const platform::Location& location, bool goodAccuracy) {}
    // No accepted fix within 60 s of the start; the updates have stopped.
    virtual void positionManagerDidTimeoutUpdatingLocation(PositionManager& manager) {}
    virtual void positionManagerDidUpdateHeading(PositionManager& manager, const platform::Heading& heading) {}
};

}  // namespace skyvela
