// A KML document comes from anywhere: it does not read (with a reason), or every text it gives is
// UTF-8, every Point is on the globe, and what it gives, written again, reads back the same.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/FuzzInput.h"
#include "platform/foundation/KMLDocument.h"
#include "platform/foundation/Utf8.h"

using skyvela::fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::Error error;
    const auto doc = platform::KMLDocument::parse(text, &error);
    if (!doc) {
        if (error.localizedDescription.empty()) fail("an unreadable document gives no reason");
        return 0;
    }
    for (const auto& p : doc->placemarks) {
        if (p.name && !platform::isValidUtf8(*p.name)) fail("a name is not UTF-8");
        if (p.description && !platform::isValidUtf8(*p.description)) fail("a description is not UTF-8");
        for (const auto& e : p.extendedData)
            if (!platform::isValidUtf8(e.name) || (e.value && !platform::isValidUtf8(*e.value))) fail("a value is not UTF-8");
        if (p.point && (std::fabs(p.point->latitude) > 90 || std::fabs(p.point->longitude) > 180)) fail("a Point off the globe");
    }
    platform::KMLDocument copy;
    copy.placemarks = doc->placemarks;
    const auto back = platform::KMLDocument::parse(copy.toXML(), &error);
    if (!back) fail("a written document does not read back");
    if (back->placemarks.size() != doc->placemarks.size()) fail("placemarks lost on the way back");
    for (std::size_t i = 0; i < back->placemarks.size(); ++i) {
        const auto& a = doc->placemarks[i];
        const auto& b = back->placemarks[i];
        if (a.extendedData.size() != b.extendedData.size()) fail("Data lost on the way back");
        if (a.point.has_value() != b.point.has_value()) fail("a Point lost on the way back");
        if (a.point && (std::fabs(a.point->latitude - b.point->latitude) > 1e-9 ||
                        std::fabs(a.point->longitude - b.point->longitude) > 1e-9))
            fail("a Point moved on the way back");
    }
    return 0;
}
