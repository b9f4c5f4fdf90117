#pragma once
// Where and when a photo was taken, from its EXIF block: the GPS position (none without one or
// with a position that is no place on Earth) and the moment it was taken (the GPS time in UTC,
// else the camera's original date and time read in the given zone).
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

namespace platform {

struct PhotoMetadata {
    std::optional<double> latitude, longitude;  // degrees, north and east positive
    std::optional<Date> creationDate;

    bool hasLocation() const { return latitude.has_value() && longitude.has_value(); }
    static PhotoMetadata fromData(const std::vector<std::uint8_t>& bytes, const TimeZone& cameraZone);
};

}  // namespace platform
