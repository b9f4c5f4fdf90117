#include "core/geo/TimeZoneEstimator.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "core/geo/CsvLine.h"
#include "platform/foundation/Bundle.h"

namespace skyvela {
namespace {

double parseDegrees(const std::string& text, bool& ok) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    ok = end && end != text.c_str() && *end == '\0' && std::isfinite(v);
    return v;
}

// Central angle between two places (radians).
double centralAngle(platform::LocationCoordinate2D a, platform::LocationCoordinate2D b) {
    constexpr double rad = M_PI / 180.0;
    const double dLat = (b.latitude - a.latitude) * rad, dLon = (b.longitude - a.longitude) * rad;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.latitude * rad) * std::cos(b.latitude * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * std::asin(std::min(1.0, std::sqrt(h)));
}

std::string nauticalZoneName(double longitude) {
    const int hours = static_cast<int>(std::lround(longitude / 15.0));
    if (hours == 0) return "GMT";
    return std::string("GMT") + (hours > 0 ? "+" : "-") + std::to_string(std::abs(hours));
}

}  // namespace

std::vector<TimeZoneEstimator::Place> TimeZoneEstimator::placesFromCsv(std::string_view text) {
    std::vector<Place> places;
    std::size_t pos = 0;
    auto nextLine = [&](std::string_view& line) {
        if (pos >= text.size()) return false;
        const auto end = text.find('\n', pos);
        line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        return true;
    };
    std::string_view line;
    if (!nextLine(line)) return places;
    const auto header = splitCsvLine(line);
    const auto column = [&](const char* name) {
        const auto it = std::find(header.begin(), header.end(), name);
        return it == header.end() ? std::size_t(-1) : static_cast<std::size_t>(it - header.begin());
    };
    const std::size_t lat = column("latitude"), lon = column("longitude"), zone = column("timezone");
    if (lat == std::size_t(-1) || lon == std::size_t(-1) || zone == std::size_t(-1)) return places;
    const std::size_t needed = std::max({lat, lon, zone}) + 1;
    while (places.size() < kMaximumPlaces && nextLine(line)) {
        const auto f = splitCsvLine(line);
        if (f.size() < needed || f[zone].empty()) continue;
        bool okLat = false, okLon = false;
        const platform::LocationCoordinate2D c{parseDegrees(f[lat], okLat), parseDegrees(f[lon], okLon)};
        if (!okLat || !okLon || std::fabs(c.latitude) > 90 || std::fabs(c.longitude) > 180) continue;  // a damaged row
        places.push_back({c, f[zone]});
    }
    return places;
}

std::shared_ptr<const std::vector<TimeZoneEstimator::Place>> TimeZoneEstimator::shippedPlaces() {
    static const std::shared_ptr<const std::vector<Place>> places = [] {
        std::string text;
        if (const auto path = platform::Bundle::mainBundle().pathForResource("pois", "csv", "static")) {
            std::ifstream file(*path, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            if (text.size() > kMaximumFileSize) text.clear();
        }
        return std::make_shared<const std::vector<Place>>(placesFromCsv(text));
    }();
    return places;
}

TimeZoneEstimator::TimeZoneEstimator(std::shared_ptr<const std::vector<Place>> places) : places_(std::move(places)) {}

std::optional<std::string> TimeZoneEstimator::zoneNameForCoordinate(platform::LocationCoordinate2D c) const {
    if (!std::isfinite(c.latitude) || !std::isfinite(c.longitude) || std::fabs(c.latitude) > 90 || std::fabs(c.longitude) > 180)
        return std::nullopt;
    constexpr double kEarthRadius = 6371008.8;
    std::vector<std::pair<double, const Place*>> near;
    if (places_) {
        near.reserve(places_->size());
        for (const auto& p : *places_) {
            const double d = centralAngle(c, p.coordinate) * kEarthRadius;
            if (d <= kMaximumDistance) near.emplace_back(d, &p);
        }
    }
    std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // A zone this system does not know (a newer name) gives way to the next place's.
    for (const auto& [distance, place] : near)
        if (platform::TimeZone::timeZoneWithName(place->zone)) return place->zone;
    return nauticalZoneName(c.longitude);
}

std::optional<platform::TimeZone> TimeZoneEstimator::timeZoneForCoordinate(platform::LocationCoordinate2D c) const {
    const auto name = zoneNameForCoordinate(c);
    if (!name) return std::nullopt;
    if (auto zone = platform::TimeZone::timeZoneWithName(*name)) return zone;
    // The nautical names are offsets.
    const auto sign = name->find_first_of("+-");
    const long hours = sign == std::string::npos ? 0 : std::stol(name->substr(sign));
    return platform::TimeZone::timeZoneForSecondsFromGMT(hours * 3600);
}

}  // namespace skyvela
