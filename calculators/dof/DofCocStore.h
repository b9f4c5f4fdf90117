#pragma once
// The circle-of-confusion calculator kept under "global_cameraAdjustedCocValues". An archive
// that describes no usable print (a size or viewing distance outside what the screens take) or a
// typed value that is not positive reads as the defaults, so no calculator ever works with an
// infinite or negative circle of confusion.
#include "photo/CocCalculator.h"

namespace skyvela {

struct DofCocStore {
    static constexpr const char* kClassName = "CocCalculator";
    // The conditions the screens take and the store keeps (metres): a print side of 1 cm to
    // 100 m, a viewing distance of 1 cm to 10 km.
    static constexpr double kShortestPrintSide = 0.01, kLongestPrintSide = 100;
    static constexpr double kShortestViewingDistance = 0.01, kLongestViewingDistance = 10000;
    static bool isPrintSide(double metres) { return metres >= kShortestPrintSide && metres <= kLongestPrintSide; }
    static bool isViewingDistance(double metres) {
        return metres >= kShortestViewingDistance && metres <= kLongestViewingDistance;
    }
    // The stored calculator, or a new one with the defaults.
    static CocCalculator load();
    static void save(const CocCalculator& calculator);
    // Whether the calculator gives a positive, finite circle of confusion for a positive camera value.
    static bool isUsable(const CocCalculator& calculator);
};

}  // namespace skyvela
