#pragma once
// Where and when a photo was taken, from its EXIF block: the GPS position (none without one or
// with a position that is no place on Earth) and the moment it was taken (the GPS time in UTC,
// else the camera's original date and time read in the given zone).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

namespace platform {

struct PhotoMetadata {
    std::optional<double> latitude, longitude;  // degrees, north and east positive
    std::optional<Date> creationDate;
    // The camera's data as the EXIF block gives it (none when absent or unreadable): the model's
    // name, the focal length and its 35 mm equivalent in millimetres, the f-number, the exposure
    // time in seconds and the ISO speed ratings.
    std::optional<std::string> model;
    std::optional<double> focalLength, focalLengthIn35mmFilm, fNumber, exposureTime;
    std::vector<long> isoSpeedRatings;

    bool hasLocation() const { return latitude.has_value() && longitude.has_value(); }
    static PhotoMetadata fromData(const std::vector<std::uint8_t>& bytes, const TimeZone& cameraZone);

    // A copy of a JPEG whose EXIF block carries the GPS position (degrees, north and east
    // positive) and, when given, DateTimeOriginal ("2024:03:01 18:30:05"); the other fields of an
    // existing block stay. Nothing when the bytes are not a JPEG of at most 64 MB or the block
    // cannot be written.
    static std::optional<std::vector<std::uint8_t>> withLocationAndDate(const std::vector<std::uint8_t>& jpeg,
                                                                        double latitude, double longitude,
                                                                        const std::optional<std::string>& dateTimeOriginal);
};

}  // namespace platform
