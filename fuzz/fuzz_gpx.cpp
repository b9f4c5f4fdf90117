// A GPX document comes from anywhere: it does not read (with a reason), or its waypoints are on
// the globe with UTF-8 names and comments.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/FuzzInput.h"
#include "platform/foundation/GPXDocument.h"
#include "platform/foundation/Utf8.h"

using skyvela::fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Error error;
    const auto doc = platform::GPXDocument::parse(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!doc) {
        if (error.localizedDescription.empty()) fail("an unreadable document gives no reason");
        return 0;
    }
    for (const auto& w : doc->waypoints) {
        if (!(std::fabs(w.latitude) <= 90) || !(std::fabs(w.longitude) <= 180)) fail("a waypoint off the globe");
        if (w.name && !platform::isValidUtf8(*w.name)) fail("a name is not UTF-8");
        if (w.comment && !platform::isValidUtf8(*w.comment)) fail("a comment is not UTF-8");
    }
    return 0;
}
