// JSON from outside (web look-up answers, location.json, meteor catalogue): bad text gives an
// error, accepted text dumps and parses back equal, and typed reads never throw.
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzInput.h"
#include "platform/foundation/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Error error;
    const auto json = Json::parse(text, &error);
    if (!json) {
        if (error.domain.empty()) skyvela::fuzz::fail("refused JSON without an error");
        return 0;
    }
    for (const char* key : {"status", "results", "elevation", "gmtOffset", "rawOffset", "timezoneId", "dstOffset",
                            "latitude", "longitude", "error_message"}) {
        (void)json->stringForKey(key);
        (void)json->numberForKey(key);
        (void)json->integerForKey(key);
        (void)json->boolForKey(key);
        if (auto member = json->get(key))
            for (const auto& e : member->elements()) (void)e.numberForKey("elevation");
    }
    const auto again = Json::parse(json->dump(), &error);
    if (!again) skyvela::fuzz::fail("dumped JSON does not parse");
    if (!(*again == *json)) skyvela::fuzz::fail("JSON changed on a round trip");
    return 0;
}
