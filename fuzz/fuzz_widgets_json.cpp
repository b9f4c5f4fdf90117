// Widgets/widgets.json is a file the user (or anything) writes: any content gives a widget
// instance that can be shown, or a reason; a place on the screen is within any screen's reach and
// every name is UTF-8 of bounded length.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

#include "extensions/widget/WidgetCommand.h"
#include "fuzz/FuzzInput.h"
#include "platform/foundation/Utf8.h"

using namespace skyvela;
using skyvela::fuzz::fail;

namespace {
const std::string& scratchFile() {
    static const std::string path = [] {
        return skyvela::fuzz::scratchFolder("widgets") + "/widgets.json";
    }();
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    skyvela::fuzz::FuzzInput in(data, size);
    const std::string name = in.text(16);
    {
        const std::string bytes = in.rest();
        std::ofstream out(scratchFile(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    for (const std::string& instance : {name, std::string("desk")}) {
        WidgetOptions options;
        std::string error;
        if (!readWidgetInstance(scratchFile(), instance, options, error)) {
            if (error.empty()) fail("a refused instance gives no reason");
            continue;
        }
        if (options.position) {
            const double x = options.position->x, y = options.position->y;
            if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6) fail("a place off any screen");
        }
        if (const auto& place = options.configuration.location; place && place->name) {
            if (!platform::isValidUtf8(*place->name)) fail("a place's name is not UTF-8");
            if (place->name->size() > 4 * platform::kMaxNameCharacters) fail("a place's name is unbounded");
        }
    }
    return 0;
}
