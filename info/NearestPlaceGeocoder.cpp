#include "info/NearestPlaceGeocoder.h"

#include <fstream>
#include <sstream>

#include "info/LocationInfoQuboGeocoding.h"
#include "core/geo/CsvLine.h"
#include "core/geo/TimeZoneEstimator.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"

namespace skyvela {
namespace {

constexpr const char* kCityCategory = "3";

}  // namespace

std::vector<NearestPlaceGeocoder::Place> NearestPlaceGeocoder::placesFromCsv(const std::string& text) {
    std::vector<Place> places;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);  // header: pid,cid,name,country,latitude,longitude,link,notes,timezone
    while (std::getline(in, line)) {
        const auto f = splitCsvLine(line);
        if (f.size() < 6 || f[1] != kCityCategory || f[2].empty()) continue;
        try {
            places.push_back({f[2], f[3], {std::stod(f[4]), std::stod(f[5])}, f.size() > 8 ? f[8] : std::string()});
        } catch (const std::exception&) {
            // a damaged row is skipped
        }
    }
    return places;
}

std::shared_ptr<const std::vector<NearestPlaceGeocoder::Place>> NearestPlaceGeocoder::shippedPlaces() {
    static const std::shared_ptr<const std::vector<Place>> places = [] {
        std::string text;
        if (const auto path = platform::Bundle::mainBundle().pathForResource("pois", "csv", "static")) {
            std::ifstream file(*path, std::ios::binary);
            std::ostringstream buffer;
            buffer << file.rdbuf();
            text = buffer.str();
        }
        return std::make_shared<const std::vector<Place>>(placesFromCsv(text));
    }();
    return places;
}

NearestPlaceGeocoder::NearestPlaceGeocoder(std::shared_ptr<const std::vector<Place>> places, ZoneOfPoint zoneOfPoint)
    : places_(std::move(places)), zoneOfPoint_(std::move(zoneOfPoint)) {
    if (!zoneOfPoint_)
        zoneOfPoint_ = [](platform::LocationCoordinate2D c) {
            static const TimeZoneEstimator shipped;
            return shipped.zoneNameForCoordinate(c);
        };
}

std::optional<platform::Placemark> NearestPlaceGeocoder::placemarkNear(platform::LocationCoordinate2D coordinate) const {
    const std::optional<std::string> zone = zoneOfPoint_(coordinate);
    const Place* best = nullptr;
    const Place* bestInZone = nullptr;
    double bestDistance = kMaximumDistance, bestInZoneDistance = kMaximumDistance;
    for (const Place& p : *places_) {
        // A cheap box test first: 30 km is well under 0.5° of latitude.
        if (std::abs(p.coordinate.latitude - coordinate.latitude) > 0.5) continue;
        const double d = LocationInfoQuboGeocoding::distanceBetween(coordinate, p.coordinate);
        if (d <= bestDistance) {
            bestDistance = d;
            best = &p;
        }
        if (zone && p.zone == *zone && d <= bestInZoneDistance) {
            bestInZoneDistance = d;
            bestInZone = &p;
        }
    }
    if (bestInZone) best = bestInZone;
    if (!best) return std::nullopt;
    platform::Placemark placemark;
    placemark.name = best->name;
    placemark.locality = best->name;
    if (!best->country.empty()) placemark.country = best->country;
    platform::Location location;
    location.coordinate = coordinate;
    placemark.location = location;
    return placemark;
}

void NearestPlaceGeocoder::reverseGeocodeLocation(const platform::Location& location, Completion completion) {
    *cancelled_ = true;  // a new request replaces the one pending
    cancelled_ = std::make_shared<bool>(false);
    std::vector<platform::Placemark> found;
    if (auto p = placemarkNear(location.coordinate)) found.push_back(*p);
    platform::RunLoop::main().post([cancelled = cancelled_, found = std::move(found), completion = std::move(completion)] {
        if (!*cancelled) completion(found, std::nullopt);
    });
}

void NearestPlaceGeocoder::cancelGeocode() { *cancelled_ = true; }

}  // namespace skyvela
