#include "core/geo/AltitudeRequestOperation.h"

#include <algorithm>
#include <cmath>

#include "core/geo/LocationUtils.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/sensors/LocationSource.h"

namespace skyvela {

std::shared_ptr<AltitudeRequestOperation> AltitudeRequestOperation::create(platform::LocationCoordinate2D coordinate,
                                                                           bool withHighAccuracy) {
    return std::shared_ptr<AltitudeRequestOperation>(new AltitudeRequestOperation(coordinate, withHighAccuracy));
}

AltitudeRequestOperation::AltitudeRequestOperation(platform::LocationCoordinate2D coordinate, bool withHighAccuracy)
    : coordinate_(coordinate) {
    serverType_ = static_cast<int>(skyvelaUserDefaults().integerForKey(kElevationsProviderKey));
    if (serverType_ == ElevationApi && !withHighAccuracy) serverType_ = GeoNames;
    if (serverType_ != ElevationApi) serverType_ = GeoNames;
    logAnalyticsEvent("request_elevation", {{"name", serverType_ == ElevationApi ? "Google" : "GeoNames"}});
}

bool AltitudeRequestOperation::useSrtm3() const { return coordinate_.latitude >= -56.0 && coordinate_.latitude <= 60.0; }

std::string AltitudeRequestOperation::urlString() const {
    const std::string server = serverAddress(serverType_);
    if (server.empty()) return {};
    const std::string lat = coordinateText(coordinate_.latitude);
    const std::string lng = coordinateText(coordinate_.longitude);
    if (serverType_ == ElevationApi)
        return server + "/maps/api/elevation/json?locations=" + lat + "," + lng + "&key=" + percentEncoded(apiKey_);
    return server + (useSrtm3() ? "/srtm3JSON" : "/astergdemJSON") + "?lat=" + lat + "&lng=" + lng +
           "&username=" + percentEncoded(username_) + "&token=" + percentEncoded(token_);
}

std::string AltitudeRequestOperation::getCheckDataKey() const { return useSrtm3() ? "srtm3" : "astergdem"; }

bool AltitudeRequestOperation::processResponseWithResult(const platform::Json& result) {
    std::optional<double> value;
    if (serverType_ == ElevationApi) {
        value = result.numberForKey("elevation");
        if (value && *value < -500.0) value = 0.0;
    } else {
        value = result.numberForKey(getCheckDataKey());
        if (value && !useSrtm3() && *value == -9999.0) value = -32768.0;
        if (value && *value == -32768.0) value = 0.0;  // the services' no-data value: sea
    }
    // No place on Earth lies 100 km from sea level: such a number is no elevation.
    if (!value || std::fabs(*value) > 100000.0) {
        reportFailure(std::nullopt);
        return false;
    }
    if (isCancelled()) return false;
    withDelegate([&](auto& d) {
        d.webServiceRequestOperationDidLookUpAltitudeWithAccuracy(*this, static_cast<float>(*value), altitudeAccuracy());
    });
    return true;
}

std::optional<float> AltitudeRequestOperation::deviceAltitudeAt(platform::LocationCoordinate2D coordinate) {
    const auto fix = platform::LocationSource::current()->lastLocation();
    if (!fix || fix->horizontalAccuracy < 0 || fix->verticalAccuracy < 0 || !std::isfinite(fix->altitude) ||
        std::fabs(fix->altitude) > 100000.0)
        return std::nullopt;
    const double metres = LocationUtils::greatCircleDistanceWithSource(fix->coordinate, coordinate) * 1000.0;
    if (!(metres <= std::max(fix->horizontalAccuracy, kDevicePlaceRadius))) return std::nullopt;
    return static_cast<float>(fix->altitude);
}

void AltitudeRequestOperation::reportFailure(const std::optional<platform::Error>& error) {
    if (isCancelled()) return;
    if (const auto altitude = deviceAltitudeAt(coordinate_)) {
        withDelegate([&](auto& d) { d.webServiceRequestOperationDidLookUpAltitudeWithAccuracy(*this, *altitude, 0); });
        return;
    }
    WebServiceRequestOperation::reportFailure(error);
}

}  // namespace skyvela
