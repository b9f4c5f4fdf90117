#include "extensions/widget/WidgetPalette.h"

#include <algorithm>
#include <cmath>

namespace skyvela {

platform::Color WidgetPalette::named(const std::string& name) {
    using platform::Color;
    if (name == "WidgetBackground") return Color::dynamic(Color::rgb(255, 255, 255), Color::rgb(28, 28, 30));
    if (name == "backgroundPrimary") return Color::dynamic(Color::rgb(255, 255, 255), Color::rgb(28, 28, 30));
    if (name == "backgroundSecondary") return Color::dynamic(Color::rgb(239, 240, 244), Color::rgb(44, 44, 48));
    if (name == "contentPrimary") return Color::dynamic(Color::rgb(20, 22, 28), Color::rgb(245, 245, 247));
    if (name == "contentTertiary") return Color::dynamic(Color::rgb(110, 114, 124), Color::rgb(152, 154, 162));
    if (name == "borderPrimary") return Color::dynamic(Color::rgb(208, 210, 216), Color::rgb(72, 72, 78));
    return Color::clearColor();
}

std::array<double, 4> WidgetPalette::hsbaComponents(const platform::Color& color) {
    const double r = color.red(), g = color.green(), b = color.blue(), a = color.alpha();
    for (double v : {r, g, b, a})
        if (!std::isfinite(v) || v < 0 || v > 1) return {0, 0, 0, 0};
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    const double delta = max - min;
    double h = 0;
    if (delta > 0) {
        if (max == r) h = std::fmod((g - b) / delta, 6.0);
        else if (max == g) h = (b - r) / delta + 2;
        else h = (r - g) / delta + 4;
        h /= 6;
        if (h < 0) h += 1;
    }
    const double s = max > 0 ? delta / max : 0;
    return {h, s, max, a};
}

}  // namespace skyvela
