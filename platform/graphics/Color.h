#pragma once
// A colour: red, green, blue and alpha in 0…1 (sRGB), with an optional variant for the dark
// appearance. Drawing resolves it for the appearance of the view being drawn.
#include <optional>
#include <ostream>

namespace platform {

class Color {
public:
    constexpr Color() = default;  // clear
    constexpr Color(double r, double g, double b, double a = 1.0) : r_(r), g_(g), b_(b), a_(a) {}

    // Components given as 0…255, alpha as 0…1.
    static constexpr Color rgb(int r, int g, int b, double alpha = 1.0) {
        return Color(r / 255.0, g / 255.0, b / 255.0, alpha);
    }
    static constexpr Color white(double w, double alpha = 1.0) { return Color(w, w, w, alpha); }
    // 0xRRGGBB
    static constexpr Color hex(unsigned v, double alpha = 1.0) {
        return rgb((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff, alpha);
    }
    // Hue, saturation, brightness in 0…1.
    static Color hsb(double h, double s, double v, double alpha = 1.0);
    // One colour in the light appearance and another in the dark one.
    static Color dynamic(const Color& light, const Color& dark);

    static constexpr Color clearColor() { return Color(0, 0, 0, 0); }
    static constexpr Color blackColor() { return Color(0, 0, 0); }
    static constexpr Color whiteColor() { return Color(1, 1, 1); }
    static constexpr Color grayColor() { return Color(0.5, 0.5, 0.5); }
    static constexpr Color lightGrayColor() { return Color(2.0 / 3, 2.0 / 3, 2.0 / 3); }
    static constexpr Color darkGrayColor() { return Color(1.0 / 3, 1.0 / 3, 1.0 / 3); }
    static constexpr Color redColor() { return Color(1, 0, 0); }
    static constexpr Color greenColor() { return Color(0, 1, 0); }
    static constexpr Color blueColor() { return Color(0, 0, 1); }
    static constexpr Color yellowColor() { return Color(1, 1, 0); }
    static constexpr Color orangeColor() { return Color(1, 0.5, 0); }
    // The platform's default tint (buttons, check marks).
    static constexpr Color systemBlueColor() { return Color(0, 122 / 255.0, 1); }

    // Semantic colours that follow the appearance (light / dark).
    static Color labelColor() { return dynamic(Color(0, 0, 0), Color(1, 1, 1)); }
    static Color secondaryLabelColor() { return dynamic(Color(0.24, 0.24, 0.26, 0.6), Color(0.92, 0.92, 0.96, 0.6)); }
    static Color placeholderTextColor() { return dynamic(Color(0.24, 0.24, 0.26, 0.3), Color(0.92, 0.92, 0.96, 0.3)); }
    static Color systemBackgroundColor() { return dynamic(Color(1, 1, 1), Color(0, 0, 0)); }
    static Color secondarySystemBackgroundColor() {
        return dynamic(Color(0.95, 0.95, 0.97), Color(0.11, 0.11, 0.12));
    }
    static Color barBackgroundColor() { return dynamic(Color(0.97, 0.97, 0.97), Color(0.11, 0.11, 0.11)); }
    static Color separatorColor() { return dynamic(Color(0.24, 0.24, 0.26, 0.29), Color(0.33, 0.33, 0.35, 0.6)); }
    static Color fillColor() { return dynamic(Color(0.47, 0.47, 0.5, 0.2), Color(0.47, 0.47, 0.5, 0.36)); }

    double red() const { return r_; }
    double green() const { return g_; }
    double blue() const { return b_; }
    double alpha() const { return a_; }
    bool isDynamic() const { return dark_.has_value(); }

    Color withAlpha(double a) const;
    // The plain colour for an appearance.
    Color resolved(bool dark) const;
    // Mixes towards `other` by t (0 = this, 1 = other), components and alpha linearly.
    Color interpolate(const Color& other, double t) const;

    bool operator==(const Color& o) const;

private:
    struct Rgba { double r, g, b, a; bool operator==(const Rgba&) const = default; };
    double r_ = 0, g_ = 0, b_ = 0, a_ = 0;
    std::optional<Rgba> dark_;
};

std::ostream& operator<<(std::ostream& os, const Color& c);

}  // namespace platform
