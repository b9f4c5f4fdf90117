// A photo's EXIF block comes from any camera or file (the planner's "Place of a photo", the
// contest's submission, a point's photos): reading it gives a place on Earth or none, a moment
// of a real calendar or none, and camera values that are positive numbers or none; a place
// written into a JPEG reads back as written.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/PhotoMetadata.h"

using skyvela::fuzz::fail;

namespace {

void checkRead(const platform::PhotoMetadata& m) {
    if (m.latitude.has_value() != m.longitude.has_value()) fail("a latitude without a longitude or the other way round");
    if (m.latitude && !(std::fabs(*m.latitude) <= 90 && std::fabs(*m.longitude) <= 180))
        fail("a photo's place is off the globe");
    // Years 1900 to 9999 of the calendar, give or take a day of zone.
    constexpr double kFirst = -3.2e9, kLast = 2.6e11;
    if (m.creationDate) {
        const double t = m.creationDate->timeIntervalSince1970();
        if (!(t >= kFirst && t <= kLast)) fail("a photo's moment lies outside the calendar");
    }
    for (const auto& v : {m.focalLength, m.focalLengthIn35mmFilm, m.fNumber, m.exposureTime})
        if (v && !(std::isfinite(*v) && *v > 0)) fail("a camera value that is no positive number");
    if (m.isoSpeedRatings.size() > 8) fail("more ISO ratings than read");
    if (m.model && m.model->size() > 256) fail("a model name longer than read");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    static const auto zone = *platform::TimeZone::timeZoneWithName("Europe/Zurich");
    checkRead(platform::PhotoMetadata::fromData(bytes, zone));

    // Writing a place (and a date) keeps the rest of the block and reads back at that place.
    const auto tagged = platform::PhotoMetadata::withLocationAndDate(bytes, -33.8568, 151.2153, std::string("2024:03:01 18:30:05"));
    if (tagged) {
        const auto back = platform::PhotoMetadata::fromData(*tagged, zone);
        checkRead(back);
        if (!back.hasLocation() || std::fabs(*back.latitude + 33.8568) > 1e-6 || std::fabs(*back.longitude - 151.2153) > 1e-6)
            fail("a place written into a photo does not read back");
    }
    return 0;
}
