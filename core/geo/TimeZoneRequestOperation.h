#pragma once
// The time zone of a coordinate from the GeoNames time-zone service: the zone it names, or a zone
// at its raw offset when it names none. Without a GeoNames account set up (the default) no request
// goes out: the zone is estimated from the shipped zone map (TimeZoneEstimator) and reported the
// same way. A configured service always wins.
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
    // True when a GeoNames account is set up, so the service is asked.
    bool isServiceConfigured() const { return !username_.empty(); }

protected:
    void main() override;

private:
    explicit TimeZoneRequestOperation(platform::LocationCoordinate2D coordinate);
    platform::LocationCoordinate2D coordinate_;
};

}  // namespace skyvela
