#include "photo/Iso.h"

#include <cfloat>
#include <cmath>

#include "core/geo/NearestValue.h"

namespace skyvela {

std::vector<long> Iso::standardISOValues() {
    return {1,    3,    6,    10,   12,   16,    20,    25,    32,    40,    50,    64,    80,    100,
            125,  160,  200,  250,  320,  400,   500,   640,   800,   1000,  1250,  1600,  2000,  2500,
            3200, 4000, 5000, 6400, 8000, 10000, 12800, 16000, 20000, 25600, 32000, 51200, 102400};
}

std::optional<long> Iso::findNearestIsoOfValue(float iso, const std::vector<long>& values) {
    const long index = nearestValueIndex(
        values.size(), [&](std::size_t i) { return std::fabs(iso - static_cast<float>(values[i])); }, FLT_MAX);
    if (index < 0) return std::nullopt;
    return values[static_cast<std::size_t>(index)];
}

}  // namespace skyvela
