#pragma once
// Reverse geocoding without a network: the nearest populated place of the places that ship with
// the application (resources/static/pois.csv, category "city"), with its country. A place in the
// point's own time zone (the shipped zone map's) names it before a nearer one across a zone border,
// so a town at a border is not named after its neighbour across it. Nothing is found beyond
// 30 km, so open country shows its coordinates.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sensors/Geocoder.h"

namespace skyvela {

class NearestPlaceGeocoder : public platform::Geocoder {
public:
    static constexpr double kMaximumDistance = 30000.0;  // metres

    struct Place {
        std::string name;
        std::string country;
        platform::LocationCoordinate2D coordinate;
        std::string zone;  // the zone map's zone of the place ("" unknown)
    };

    // The places of the shipped list (read once, shared by every instance).
    static std::shared_ptr<const std::vector<Place>> shippedPlaces();
    // The zone of a point, by name (tests give their own; the default is the shipped zone map's).
    using ZoneOfPoint = std::function<std::optional<std::string>(platform::LocationCoordinate2D)>;
    // A geocoder over the shipped places, or over the given ones (tests).
    explicit NearestPlaceGeocoder(std::shared_ptr<const std::vector<Place>> places = shippedPlaces(),
                                  ZoneOfPoint zoneOfPoint = {});
    // Reads the city rows of a places file in the shipped format.
    static std::vector<Place> placesFromCsv(const std::string& text);

    // The nearest place within kMaximumDistance; none otherwise.
    std::optional<platform::Placemark> placemarkNear(platform::LocationCoordinate2D coordinate) const;

    // The completion runs on the main run loop.
    void reverseGeocodeLocation(const platform::Location& location, Completion completion) override;
    void cancelGeocode() override;

private:
    std::shared_ptr<const std::vector<Place>> places_;
    ZoneOfPoint zoneOfPoint_;
    std::shared_ptr<bool> cancelled_ = std::make_shared<bool>(false);
};

}  // namespace skyvela
