#pragma once
// Number texts of the photo models in the current locale's decimal style.
#include <string>

namespace skyvela {

struct CameraNumberStyle {
    int minIntegerDigits = 1;
    int minFractionDigits = 0;
    int maxFractionDigits = 0;
    bool grouping = true;
    bool halfEven = false;           // false: halves round up (away from zero)
    double roundingIncrement = 0;    // 0: none
};

std::string formatCameraNumber(double value, const CameraNumberStyle& style);

}  // namespace skyvela
