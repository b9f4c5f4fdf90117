#pragma once
// The time zone of a coordinate from the GeoNames time-zone service: the zone it names, or a zone
// at its raw offset when it names none.
#include <memory>

#include "core/geo/WebServiceRequestOperation.h"
#include "platform/sensors/LocationCoordinate2D.h"

namespace skyvela {

class TimeZoneRequestOperation : public WebServiceRequestOperation {
public:
    // Logs the analytics event "request_timezone".
    static std::shared_ptr<TimeZoneRequestOperation> create(platform::LocationCoordinate2D coordinate);

    const platform::LocationCoordinate2D& coordinate() const { return coordinate_; }

    std::string urlString() const override;
    std::optional<platform::Error> inputError() const override { return coordinateError(coordinate_); }
    std::string getCheckDataKey() const override { return "rawOffset"; }
    bool processResponseWithResult(const platform::Json& result) override;

private:
    explicit TimeZoneRequestOperation(platform::LocationCoordinate2D coordinate);
    platform::LocationCoordinate2D coordinate_;
};

}  // namespace skyvela
