#pragma once
// Where the information screens stand and by which clock: the place they follow or were given and
// the zone their container makes the working one for it. The container (the sun, moon and meteor
// screens, the night-sky frame) chooses so when it is made; the screens that also open by name
// without it (the calendars, the seasons, the camera views) take the same, so that opened on their
// own they show the place and the clock the menu would show.
#include <optional>

#include "platform/foundation/TimeZone.h"
#include "platform/sensors/Location.h"

namespace skyvela {

struct InfoPlace {
    std::optional<platform::Location> location;
    std::optional<platform::TimeZone> zone;  // none: the working zone stays as it is
};

// The device's place now (location.json on a desktop); none when location services give none.
std::optional<platform::Location> currentDevicePlace();

// The first use of the information screens (no choice made, no place stored) on a device that
// knows its place: from now on they follow the device, as the planner does on its first start.
// True when it chose so.
bool followDeviceOnFirstUse();

// The place (followed device, else the stored place, else the device's) and its zone: with the
// automatic zone (as shipped) the place's own, offline from the shipped zone map; else the zone
// stored by hand.
InfoPlace infoPlace();

// infoPlace() after followDeviceOnFirstUse(), its zone made the working one (process default,
// cached calendar, formatters): for a screen opened by name without its container.
InfoPlace applyInfoPlace();

}  // namespace skyvela
