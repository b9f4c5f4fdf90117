#pragma once
// The circle-of-confusion calculator kept under "global_cameraAdjustedCocValues". An archive
// that describes no usable print (a size or viewing distance that is not a positive number) or a
// typed value that is not positive reads as the defaults, so no calculator ever works with an
// infinite or negative circle of confusion.
#include "photo/CocCalculator.h"

namespace skyvela {

struct DofCocStore {
    static constexpr const char* kClassName = "CocCalculator";
    // The stored calculator, or a new one with the defaults.
    static CocCalculator load();
    static void save(const CocCalculator& calculator);
    // Whether the calculator gives a positive, finite circle of confusion for a positive camera value.
    static bool isUsable(const CocCalculator& calculator);
};

}  // namespace skyvela
