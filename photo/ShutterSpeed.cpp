#include "photo/ShutterSpeed.h"

#include <cmath>
#include <cstdlib>

#include "core/geo/NearestValue.h"

namespace skyvela {

std::vector<ShutterSpeed> ShutterSpeed::standardShutterSpeeds() {
    static const char* const texts[] = {
        "1/8000", "1/6400", "1/5000", "1/4000", "1/3200", "1/2500", "1/2000", "1/1600", "1/1250", "1/1000", "1/800",
        "1/640",  "1/500",  "1/400",  "1/320",  "1/250",  "1/200",  "1/160",  "1/125",  "1/100",  "1/80",   "1/60",
        "1/50",   "1/40",   "1/30",   "1/25",   "1/20",   "1/15",   "1/13",   "1/10",   "1/8",    "1/6",    "1/5",
        "1/4",    "1/3",    "1/2.5",  "1/2.0",  "1/1.6",  "1/1.3",  "1",      "1.3",    "1.6",    "2",      "2.5",
        "3",      "4",      "5",      "6",      "8",      "10",     "13",     "15",     "20",     "25",     "30",
    };
    std::vector<ShutterSpeed> speeds;
    speeds.reserve(std::size(texts));
    for (const char* text : texts) {
        const std::string s = text;
        // A text 1/N names 1/N seconds, a text N names N seconds.
        const float value = s.rfind("1/", 0) == 0 ? static_cast<float>(1.0 / std::strtod(s.c_str() + 2, nullptr))
                                                   : std::strtof(s.c_str(), nullptr);
        speeds.emplace_back(value, s);
    }
    return speeds;
}

std::optional<ShutterSpeed> ShutterSpeed::findNearestShutterSpeedOfValue(float seconds,
                                                                         const std::vector<ShutterSpeed>& speeds) {
    const long index = nearestValueIndex(speeds.size(), [&](std::size_t i) { return std::fabs(seconds - speeds[i].value()); });
    if (index < 0) return std::nullopt;
    return speeds[static_cast<std::size_t>(index)];
}

}  // namespace skyvela
