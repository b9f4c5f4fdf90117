#include "photo/FocalLength.h"

namespace skyvela {

std::vector<float> FocalLength::standardFocalLengths() {
    static const int millimetres[] = {7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,
                                      21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  32,  33,  35,  40,
                                      45,  50,  55,  56,  60,  65,  70,  75,  80,  85,  90,  95,  100, 105,
                                      135, 150, 180, 200, 250, 300, 400, 500, 600, 700, 800, 900, 1000};
    std::vector<float> lengths;
    lengths.reserve(std::size(millimetres));
    for (int mm : millimetres) lengths.push_back(static_cast<float>(mm) / 1000.0f);
    return lengths;
}

}  // namespace skyvela
