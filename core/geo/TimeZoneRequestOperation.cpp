#include "core/geo/TimeZoneRequestOperation.h"

#include <cmath>

#include "core/geo/TimeZoneEstimator.h"

namespace skyvela {

std::shared_ptr<TimeZoneRequestOperation> TimeZoneRequestOperation::create(platform::LocationCoordinate2D coordinate) {
    return std::shared_ptr<TimeZoneRequestOperation>(new TimeZoneRequestOperation(coordinate));
}

TimeZoneRequestOperation::TimeZoneRequestOperation(platform::LocationCoordinate2D coordinate) : coordinate_(coordinate) {
    serverType_ = GeoNames;
    logAnalyticsEvent("request_timezone", {{"name", "GeoNames"}});
}

void TimeZoneRequestOperation::main() {
    if (isServiceConfigured() || inputError()) {
        WebServiceRequestOperation::main();
        return;
    }
    const TimeZoneEstimator estimator;
    const auto name = estimator.zoneNameForCoordinate(coordinate_).value_or("GMT");
    auto answer = platform::Json::object();
    if (platform::TimeZone::timeZoneWithName(name)) {
        answer.set("timezoneId", platform::Json(name));
    } else if (const auto zone = estimator.timeZoneForCoordinate(coordinate_)) {
        // A nautical zone travels as its offset in hours, as the service gives one.
        answer.set("rawOffset", platform::Json(nlohmann::json(zone->secondsFromGMT() / 3600.0)));
    }
    deliverLocalAnswer(std::move(answer));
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
