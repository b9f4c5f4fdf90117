#pragma once
// The ground elevation of a coordinate: from the elevation API when the settings choose it
// ("global_elevations_provider" = 1) and the caller asks for high accuracy, else from GeoNames
// (SRTM3 between latitudes -56 and 60, ASTER GDEM elsewhere). Sea areas answer 0 m. When the
// service cannot answer (none set up, offline, a bad answer) and the coordinate is the device's own
// place, the device's altitude is the answer (accuracy 0).
#include <memory>

#include "core/geo/WebServiceRequestOperation.h"
#include "platform/sensors/LocationCoordinate2D.h"

namespace skyvela {

class AltitudeRequestOperation : public WebServiceRequestOperation {
public:
    static constexpr const char* kElevationsProviderKey = "global_elevations_provider";

    // Logs the analytics event "request_elevation" with the provider's name.
    static std::shared_ptr<AltitudeRequestOperation> create(platform::LocationCoordinate2D coordinate,
                                                            bool withHighAccuracy);

    const platform::LocationCoordinate2D& coordinate() const { return coordinate_; }
    // Which of the caller's pins the answer belongs to (0 observer, 1 second pin).
    int requestType() const { return requestType_; }
    void setRequestType(int t) { requestType_ = t; }
    // -56 <= latitude <= 60.
    bool useSrtm3() const;
    // 1 for the elevation API, 0 for GeoNames.
    int altitudeAccuracy() const { return serverType_ == ElevationApi ? 1 : 0; }

    std::string urlString() const override;
    std::optional<platform::Error> inputError() const override { return coordinateError(coordinate_); }
    std::string getCheckDataKey() const override;
    bool processResponseWithResult(const platform::Json& result) override;

    // The device's altitude (the current location source's last fix) when the fix has an altitude
    // and the coordinate lies within the fix's horizontal accuracy of it (at least
    // kDevicePlaceRadius metres); none otherwise.
    static constexpr double kDevicePlaceRadius = 50.0;
    static std::optional<float> deviceAltitudeAt(platform::LocationCoordinate2D coordinate);

protected:
    void reportFailure(const std::optional<platform::Error>& error) override;

private:
    AltitudeRequestOperation(platform::LocationCoordinate2D coordinate, bool withHighAccuracy);
    platform::LocationCoordinate2D coordinate_;
    int requestType_ = 0;
};

}  // namespace skyvela
