#pragma once
// The time zone of a place without a network: the zone of the nearest populated place of the
// places that ship with the application (resources/static/pois.csv, column "timezone"). Far from
// every place (open sea, the poles) the zone is the nautical one of the longitude (GMT±n).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/TimeZone.h"
#include "platform/sensors/LocationCoordinate2D.h"

namespace skyvela {

class TimeZoneEstimator {
public:
    // Beyond this distance from every place the longitude decides.
    static constexpr double kMaximumDistance = 1000000.0;  // metres
    // Budgets of the places file.
    static constexpr std::size_t kMaximumFileSize = 16u << 20;
    static constexpr std::size_t kMaximumPlaces = 200000;

    struct Place {
        platform::LocationCoordinate2D coordinate;
        std::string zone;
    };

    // The places of the shipped list that carry a zone (read once, shared).
    static std::shared_ptr<const std::vector<Place>> shippedPlaces();
    // Reads the rows with a zone of a places file in the shipped format (header names the columns).
    static std::vector<Place> placesFromCsv(std::string_view text);

    explicit TimeZoneEstimator(std::shared_ptr<const std::vector<Place>> places = shippedPlaces());

    // The zone's name: the nearest place's zone that this system knows, else the nautical zone of
    // the longitude ("GMT", "GMT+2", "GMT-11"); none for a coordinate that is no place on Earth.
    std::optional<std::string> zoneNameForCoordinate(platform::LocationCoordinate2D coordinate) const;
    std::optional<platform::TimeZone> timeZoneForCoordinate(platform::LocationCoordinate2D coordinate) const;

private:
    std::shared_ptr<const std::vector<Place>> places_;
};

}  // namespace skyvela
