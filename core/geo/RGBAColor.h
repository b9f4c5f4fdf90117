#pragma once
// A colour of the application's palette: sRGB components in 0…1 with alpha, either an RGB colour
// or a grey (one white level, kept in red, green and blue alike), and optionally a second value for
// the dark interface style. A plain value; the interface layer turns it into its drawing colour.
#include <array>
#include <optional>

namespace skyvela {

struct RGBAColor {
    enum class Space { RGB, Gray };

    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 1.0;
    Space space = Space::RGB;
    // The colour in the dark interface style; none when the colour does not change with the style.
    std::optional<std::array<double, 4>> dark;

    // Components as whole numbers out of 255.
    static RGBAColor rgb255(int r, int g, int b, double a = 1.0) {
        return RGBAColor{r / 255.0, g / 255.0, b / 255.0, a, Space::RGB, std::nullopt};
    }
    static RGBAColor white(double w, double a = 1.0) { return RGBAColor{w, w, w, a, Space::Gray, std::nullopt}; }
    // Hue, saturation and brightness in 0…1.
    static RGBAColor hsb(double hue, double saturation, double brightness, double a = 1.0);

    bool isDynamic() const { return dark.has_value(); }
    // The plain colour for an interface style.
    RGBAColor resolved(bool darkStyle) const;

    bool operator==(const RGBAColor&) const = default;
};

}  // namespace skyvela
