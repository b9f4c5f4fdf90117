#pragma once
// The texts shown for a reverse-geocoded place: title, subtitle, a short title and the city. Each is
// none when the placemark lacks the parts it needs. Parts are joined with ", " (a missing second
// part leaves the first alone) or spaced with " ".
#include <optional>
#include <string>

#include "platform/sensors/Geocoder.h"

namespace skyvela {

struct PlacemarkSkyvela {
    static std::optional<std::string> title(const platform::Placemark& placemark);
    static std::optional<std::string> subtitle(const platform::Placemark& placemark);
    static std::optional<std::string> shortTitle(const platform::Placemark& placemark);
    static std::optional<std::string> cityTitle(const platform::Placemark& placemark);
};

}  // namespace skyvela
