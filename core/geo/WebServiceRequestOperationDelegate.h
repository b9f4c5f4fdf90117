#pragma once
// What a web look-up reports; every method is optional and called on the main run loop.
#include <optional>

#include "platform/foundation/Error.h"
#include "platform/foundation/TimeZone.h"

namespace skyvela {

class WebServiceRequestOperation;

class WebServiceRequestOperationDelegate {
public:
    virtual ~WebServiceRequestOperationDelegate() = default;
    // True when a download starts; false just before its answer or failure is reported.
    virtual void webServiceRequestOperationNetworkIsActive(WebServiceRequestOperation& operation, bool active) {}
    // The look-up failed; the error is none when the service gave no usable reason.
    virtual void webServiceRequestOperationDidFailWithError(WebServiceRequestOperation& operation,
                                                            const std::optional<platform::Error>& error) {}
    // Metres and the accuracy code (1 elevation API, 0 GeoNames).
    virtual void webServiceRequestOperationDidLookUpAltitudeWithAccuracy(WebServiceRequestOperation& operation,
                                                                         float altitude, int accuracy) {}
    // None when the zone's name is unknown here.
    virtual void webServiceRequestOperationDidLookUpTimezone(WebServiceRequestOperation& operation,
                                                             const std::optional<platform::TimeZone>& zone) {}
};

}  // namespace skyvela
