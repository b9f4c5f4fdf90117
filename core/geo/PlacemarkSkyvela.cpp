#include "core/geo/PlacemarkSkyvela.h"

namespace skyvela {
namespace {

using Text = std::optional<std::string>;

Text joined(const Text& a, const Text& b) {
    if (a && b) return *a + ", " + *b;
    return a ? a : b;
}

Text spaced(const std::string& a, const std::string& b) { return a + " " + b; }

bool hasSmallAreaOfInterest(const platform::Placemark& p) {
    return !p.areasOfInterest.empty() && p.region && p.region->radius < 300.0;
}

// Step 4 of the subtitle: the administrative area with the country unless it repeats the reference.
Text withAdministrativeArea(const platform::Placemark& p, const std::string& reference) {
    if (!p.administrativeArea || *p.administrativeArea == reference) return p.country;
    return joined(p.administrativeArea, p.country);
}

}  // namespace

Text PlacemarkSkyvela::title(const platform::Placemark& p) {
    if (p.thoroughfare) return p.subThoroughfare ? spaced(*p.thoroughfare, *p.subThoroughfare) : *p.thoroughfare;
    if (hasSmallAreaOfInterest(p)) return p.areasOfInterest.front();
    if (p.name) return p.name;
    if (p.locality) {
        if (p.subAdministrativeArea && *p.subAdministrativeArea != *p.locality)
            return joined(p.locality, p.subAdministrativeArea);
        return p.locality;
    }
    if (p.subAdministrativeArea) {
        if (p.administrativeArea && *p.administrativeArea != *p.subAdministrativeArea)
            return joined(p.subAdministrativeArea, p.administrativeArea);
        return p.subAdministrativeArea;
    }
    if (p.administrativeArea) return p.administrativeArea;
    if (p.country) return p.country;
    return p.ocean;
}

Text PlacemarkSkyvela::subtitle(const platform::Placemark& p) {
    if (!p.name && p.thoroughfare) {
        if (!p.locality) return std::nullopt;
        if (p.administrativeArea && *p.administrativeArea != *p.locality) return joined(p.locality, p.administrativeArea);
        return p.country ? joined(p.locality, p.country) : std::nullopt;
    }
    if (hasSmallAreaOfInterest(p)) return p.locality ? joined(p.locality, p.country) : p.country;
    if (p.name) {
        if (p.locality && *p.locality != *p.name) return joined(p.locality, p.country);
        return withAdministrativeArea(p, *p.name);
    }
    if (p.locality) return withAdministrativeArea(p, *p.locality);
    if (p.subAdministrativeArea || p.administrativeArea) return p.country;
    return std::nullopt;
}

Text PlacemarkSkyvela::shortTitle(const platform::Placemark& p) {
    if (p.locality && p.country) return joined(p.locality, p.country);
    if (p.administrativeArea && p.country) return joined(p.administrativeArea, p.country);
    if (p.country) return p.country;
    return p.ocean;
}

Text PlacemarkSkyvela::cityTitle(const platform::Placemark& p) {
    for (const Text* t : {&p.locality, &p.administrativeArea, &p.name, &p.country, &p.ocean})
        if (*t) return *t;
    return std::nullopt;
}

}  // namespace skyvela
