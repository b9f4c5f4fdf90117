#include "extensions/widget/WidgetZones.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/geo/LocationUtils.h"

namespace skyvela {
namespace {

// ISO 6709 "+DDMM" / "+DDMMSS" (latitude, 2 degree digits) or with 3 degree digits (longitude).
std::optional<double> angle(const std::string& s, int degreeDigits) {
    if (s.size() < static_cast<std::size_t>(1 + degreeDigits + 2)) return std::nullopt;
    if (s[0] != '+' && s[0] != '-') return std::nullopt;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
    const std::size_t rest = s.size() - 1 - static_cast<std::size_t>(degreeDigits);
    if (rest != 2 && rest != 4) return std::nullopt;
    const double d = std::atof(s.substr(1, static_cast<std::size_t>(degreeDigits)).c_str());
    const double m = std::atof(s.substr(1 + static_cast<std::size_t>(degreeDigits), 2).c_str());
    const double sec = rest == 4 ? std::atof(s.substr(s.size() - 2).c_str()) : 0;
    const double v = d + m / 60 + sec / 3600;
    return s[0] == '-' ? -v : v;
}

}  // namespace

std::vector<WidgetZones::Entry> WidgetZones::parse(const std::string& text) {
    std::vector<Entry> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line) && out.size() < 2000) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream cols(line);
        std::string codes, coordinates, zone;
        if (!std::getline(cols, codes, '\t') || !std::getline(cols, coordinates, '\t') || !std::getline(cols, zone, '\t'))
            continue;
        std::size_t split = coordinates.find_first_of("+-", 1);
        if (split == std::string::npos) continue;
        auto lat = angle(coordinates.substr(0, split), 2);
        auto lon = angle(coordinates.substr(split), 3);
        if (!lat || !lon || std::fabs(*lat) > 90 || std::fabs(*lon) > 180) continue;
        out.push_back({{*lat, *lon}, zone});
    }
    return out;
}

std::optional<platform::TimeZone> WidgetZones::nearestZone(const std::vector<Entry>& table,
                                                           platform::LocationCoordinate2D c) {
    const Entry* best = nullptr;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const auto& e : table) {
        const double d = LocationUtils::greatCircleDistanceWithSource(c, e.coordinate);
        if (d < bestDistance) {
            bestDistance = d;
            best = &e;
        }
    }
    if (!best) return std::nullopt;
    return platform::TimeZone::timeZoneWithName(best->zone);
}

std::optional<platform::TimeZone> WidgetZones::zoneForCoordinate(platform::LocationCoordinate2D c) {
    static const std::vector<Entry> table = [] {
        std::ifstream file("/usr/share/zoneinfo/zone1970.tab", std::ios::binary);
        std::string text;
        text.resize(1 << 20);
        file.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, file.gcount())));
        return parse(text);
    }();
    return nearestZone(table, c);
}

}  // namespace skyvela
