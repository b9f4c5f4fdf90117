#pragma once
// Standard focal lengths of the hyperfocal table.
#include <vector>

namespace skyvela {

struct FocalLength {
    // The 55 standard focal lengths, 7 mm to 1000 mm, in metres.
    static std::vector<float> standardFocalLengths();
};

}  // namespace skyvela
