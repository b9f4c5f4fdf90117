// The fixed place in <container>/location.json is a file the user edits: any content gives a
// valid place or none.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzInput.h"
#include "platform/sensors/LocationSource.h"

namespace {

std::string scratchFile() {
    static const std::string path = [] {
        return skyvela::fuzz::scratchFolder("location") + "/location.json";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = scratchFile();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    auto source = platform::FixedLocationSource::create(path);
    if (!source) return 0;
    if (const auto& fix = source->fix()) {
        const double lat = fix->coordinate.latitude, lon = fix->coordinate.longitude;
        if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90 || std::fabs(lon) > 180)
            skyvela::fuzz::fail("location.json gave a place off the globe");
        if (!std::isfinite(fix->altitude)) skyvela::fuzz::fail("location.json gave a non-finite altitude");
    }
    return 0;
}
