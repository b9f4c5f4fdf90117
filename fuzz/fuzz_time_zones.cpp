// The machine's zone files (TZif, read for every zone a program shows) and the shipped zone map
// (resources/timezones.svtz): any bytes give a zone or a map, or none; a zone that reads gives
// offsets within a day and a half at every instant, from ICU's rules as from its own table.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <unicode/rbtz.h>

#include "core/geo/TimeZoneEstimator.h"
#include "fuzz/FuzzInput.h"
#include "platform/foundation/DatabaseTimeZone.h"
#include "platform/foundation/ZoneInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto map = skyvela::TimeZoneEstimator::mapFromBytes(bytes)) {
        const skyvela::TimeZoneEstimator estimator(map);
        for (double lat = -90; lat <= 90; lat += 30)
            for (double lon = -180; lon <= 180; lon += 45) (void)estimator.zoneNameForCoordinate({lat, lon});
    }
    const auto info = platform::ZoneInfo::fromBytes(bytes);
    if (!info) return 0;
    if (info->types.empty()) skyvela::fuzz::fail("a zone file read without a local time type");
    const auto rules = platform::makeDatabaseRules("Fuzz/Zone", *info);
    for (long long t = -2208988800LL; t < 7258118400LL; t += 86400LL * 97 + 3601) {
        if (std::llabs(info->typeAt(t).utOffset) > 26 * 3600) skyvela::fuzz::fail("a table offset beyond 26 hours");
        if (!rules) continue;
        int32_t raw = 0, dst = 0;
        UErrorCode status = U_ZERO_ERROR;
        rules->getOffset(static_cast<double>(t) * 1000.0, false, raw, dst, status);
        if (U_SUCCESS(status) && std::llabs(static_cast<long long>(raw) + dst) > 36LL * 3600 * 1000)
            skyvela::fuzz::fail("an ICU offset beyond 36 hours");
    }
    return 0;
}
