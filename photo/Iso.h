#pragma once
// Standard ISO sensitivities.
#include <optional>
#include <vector>

namespace skyvela {

struct Iso {
    // The 41 standard values, from 1 to 102400.
    static std::vector<long> standardISOValues();
    // The nearest value of the list (ties go to the later value); nothing for an empty list.
    static std::optional<long> findNearestIsoOfValue(float iso, const std::vector<long>& values);
};

}  // namespace skyvela
