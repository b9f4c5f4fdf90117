#pragma once
// How one widget is set up: the place it shows (a chosen place, or the device's own location),
// an optional time zone, and the theme. Until the configuration intents exist this is the whole
// configuration the providers read.
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"
#include "platform/sensors/LocationCoordinate2D.h"

namespace skyvela {

// The configuration's stand-in for "the device's location".
inline constexpr double kDeviceLocationLatitude = 90.0;
inline constexpr double kDeviceLocationLongitude = 180.0;

struct WidgetPlace {
    platform::LocationCoordinate2D coordinate;
    std::optional<std::string> name;
};

struct WidgetConfiguration {
    std::optional<WidgetPlace> location;  // none: the device's location
    std::optional<platform::TimeZone> zone;  // the place's zone when the user gave one
    int theme = 1;  // 0 unset, 1 system, 2 dark, 3 light

    // True for no place, or for exactly (90, 180).
    bool usesDeviceLocation() const {
        return !location || (location->coordinate.latitude == kDeviceLocationLatitude &&
                             location->coordinate.longitude == kDeviceLocationLongitude);
    }
};

// The moment the widgets take as now: the clock's, or the one given (--now, tests).
platform::Date widgetNow();
void setWidgetNow(std::optional<platform::Date> now);

}  // namespace skyvela
