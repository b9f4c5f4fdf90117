#pragma once
// A colour chosen by the event models (the light bands' layer colours): sRGB components and
// alpha in 0…1. The palette and the interface layer turn it into their own colour values.
namespace skyvela {

struct EphemerisColor {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 1.0f;

    // Components as whole numbers out of 255.
    static constexpr EphemerisColor rgb255(int r, int g, int b, float alpha = 1.0f) {
        return EphemerisColor{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                              static_cast<float>(b) / 255.0f, alpha};
    }
    bool operator==(const EphemerisColor&) const = default;
};

}  // namespace skyvela
