#pragma once
// Number texts of the photo models in the user's locale (decimal style).
#include <string>

namespace skyvela {

struct CameraNumberStyle {
    int minIntegerDigits = 1;
    int minFractionDigits = 0;
    int maxFractionDigits = 0;
    bool grouping = true;
    bool halfEven = false;  // false: halves round away from zero
};

std::string formatCameraNumber(double value, const CameraNumberStyle& style);

}  // namespace skyvela
