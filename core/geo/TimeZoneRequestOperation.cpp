#include "core/geo/TimeZoneRequestOperation.h"

#include <cmath>

namespace skyvela {

std::shared_ptr<TimeZoneRequestOperation> TimeZoneRequestOperation::create(platform::LocationCoordinate2D coordinate) {
    return std::shared_ptr<TimeZoneRequestOperation>(new TimeZoneRequestOperation(coordinate));
}

TimeZoneRequestOperation::TimeZoneRequestOperation(platform::LocationCoordinate2D coordinate) : coordinate_(coordinate) {
    serverType_ = GeoNames;
    logAnalyticsEvent("request_timezone", {{"name", "GeoNames"}});
}

std::string TimeZoneRequestOperation::urlString() const {
    const std::string server = serverAddress(GeoNames);
    if (server.empty()) return {};
    return server + "/timezoneJSON?lat=" + coordinateText(coordinate_.latitude) + "&lng=" +
           coordinateText(coordinate_.longitude) + "&username=" + percentEncoded(username_) +
           "&token=" + percentEncoded(token_);
}

bool TimeZoneRequestOperation::processResponseWithResult(const platform::Json& result) {
    std::optional<platform::TimeZone> zone;
    if (const auto name = result.stringForKey("timezoneId")) {
        zone = platform::TimeZone::timeZoneWithName(*name);  // none when the name is unknown here
    } else {
        const auto hours = result.numberForKey("rawOffset");
        if (hours && std::fabs(*hours) <= 24.0) zone = platform::TimeZone::timeZoneForSecondsFromGMT(static_cast<long>(*hours * 3600.0));
        if (!zone) {
            reportFailure(std::nullopt);
            return false;
        }
    }
    if (isCancelled()) return false;
    withDelegate([&](auto& d) { d.webServiceRequestOperationDidLookUpTimezone(*this, zone); });
    return true;
}

}  // namespace skyvela
