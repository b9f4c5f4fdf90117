// Answers of the elevation and time-zone services: any body from either kind of server gives a
// report or a failure, and a log line that cannot forge another line.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/geo/AltitudeRequestOperation.h"
#include "core/geo/TimeZoneRequestOperation.h"
#include "fuzz/FuzzInput.h"

using skyvela::WebServiceRequestOperation;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    skyvela::fuzz::FuzzInput in(data, size);
    const int server = in.boolean() ? WebServiceRequestOperation::ElevationApi : WebServiceRequestOperation::GeoNames;
    const bool timeZone = in.boolean();
    const bool highAccuracy = in.boolean();
    const std::string body = in.rest();

    std::shared_ptr<WebServiceRequestOperation> op;
    if (timeZone)
        op = skyvela::TimeZoneRequestOperation::create({41.38, 2.17});
    else
        op = skyvela::AltitudeRequestOperation::create({41.38, 2.17}, highAccuracy);
    const auto result = WebServiceRequestOperation::interpretAnswer(server, op->getCheckDataKey(), body);
    for (const char c : result.logLine)
        if (c == '\n' || c == '\r') skyvela::fuzz::fail("a log line carries a line break from the answer");
    if (result.answer) (void)op->processResponseWithResult(*result.answer);
    return 0;
}
