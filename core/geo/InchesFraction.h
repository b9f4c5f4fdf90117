#pragma once
// One entry of the table of inch fractions: k/32 and its lowest-terms text.
#include <string>

namespace skyvela {

struct InchesFraction {
    float decimalValue = 0.0f;
    std::string fraction;
};

}  // namespace skyvela
