#include "platform/graphics/Contrast.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform {

double relativeLuminance(const Color& c) {
    auto linear = [](double v) {
        v = std::clamp(v, 0.0, 1.0);
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

double contrastRatio(const Color& a, const Color& b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color composited(const Color& top, const Color& below) {
    const double a = std::clamp(top.alpha(), 0.0, 1.0);
    auto mix = [a](double over, double under) { return over * a + under * (1 - a); };
    return Color(mix(top.red(), below.red()), mix(top.green(), below.green()), mix(top.blue(), below.blue()), 1);
}

Color withContrast(const Color& c, const Color& other, double ratio) {
    if (contrastRatio(c, other) >= ratio) return c;
    const Color plain(c.red(), c.green(), c.blue(), c.alpha());
    // The least step towards `end` that reaches the ratio, by halving: along the way the contrast
    // only grows once past `other`'s luminance, and the end is checked first.
    auto towards = [&](const Color& end) -> std::optional<Color> {
        auto at = [&](double t) { return plain.interpolate(end.withAlpha(c.alpha()), t); };
        if (contrastRatio(at(1), other) < ratio) return std::nullopt;
        double lo = 0, hi = 1;
        for (int i = 0; i < 24; ++i) {
            const double mid = (lo + hi) / 2;
            (contrastRatio(at(mid), other) >= ratio ? hi : lo) = mid;
        }
        return at(hi);
    };
    const bool lighter = relativeLuminance(c) >= relativeLuminance(other);
    const Color first = lighter ? Color::whiteColor() : Color::blackColor();
    const Color second = lighter ? Color::blackColor() : Color::whiteColor();
    if (auto made = towards(first)) return *made;
    if (auto made = towards(second)) return *made;
    return (contrastRatio(first, other) >= contrastRatio(second, other) ? first : second).withAlpha(c.alpha());
}

double leastAlphaForContrast(const Color& c, const Color& below, double ratio) {
    const Color opaque = c.withAlpha(1);
    if (contrastRatio(composited(opaque, below), below) < ratio) return 1;
    double lo = 0, hi = 1;
    for (int i = 0; i < 24; ++i) {
        const double mid = (lo + hi) / 2;
        (contrastRatio(composited(opaque.withAlpha(mid), below), below) >= ratio ? hi : lo) = mid;
    }
    return hi;
}

}  // namespace platform
