#include "platform/graphics/Color.h"

#include <cmath>

namespace platform {

Color Color::hsb(double h, double s, double v, double alpha) {
    h = h - std::floor(h);
    double i = std::floor(h * 6), f = h * 6 - i;
    double p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    switch (static_cast<int>(i) % 6) {
        case 0: return Color(v, t, p, alpha);
        case 1: return Color(q, v, p, alpha);
        case 2: return Color(p, v, t, alpha);
        case 3: return Color(p, q, v, alpha);
        case 4: return Color(t, p, v, alpha);
        default: return Color(v, p, q, alpha);
    }
}

Color Color::dynamic(const Color& light, const Color& dark) {
    Color c = light.resolved(false);
    Color d = dark.resolved(true);
    c.dark_ = Rgba{d.r_, d.g_, d.b_, d.a_};
    return c;
}

Color Color::withAlpha(double a) const {
    Color c = *this;
    c.a_ = a;
    if (c.dark_) c.dark_->a = a;
    return c;
}

Color Color::resolved(bool dark) const {
    if (dark && dark_) return Color(dark_->r, dark_->g, dark_->b, dark_->a);
    return Color(r_, g_, b_, a_);
}

Color Color::interpolate(const Color& o, double t) const {
    auto mix = [t](double x, double y) { return x + (y - x) * t; };
    Color c(mix(r_, o.r_), mix(g_, o.g_), mix(b_, o.b_), mix(a_, o.a_));
    if (dark_ || o.dark_) {
        Color d1 = resolved(true), d2 = o.resolved(true);
        c.dark_ = Rgba{mix(d1.r_, d2.r_), mix(d1.g_, d2.g_), mix(d1.b_, d2.b_), mix(d1.a_, d2.a_)};
    }
    return c;
}

bool Color::operator==(const Color& o) const {
    auto near = [](double x, double y) { return std::fabs(x - y) < 1e-9; };
    if (!(near(r_, o.r_) && near(g_, o.g_) && near(b_, o.b_) && near(a_, o.a_))) return false;
    if (dark_.has_value() != o.dark_.has_value()) return false;
    return !dark_ || *dark_ == *o.dark_;
}

std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "rgba(" << std::lround(c.red() * 255) << ", " << std::lround(c.green() * 255) << ", "
              << std::lround(c.blue() * 255) << ", " << c.alpha() << ")" << (c.isDynamic() ? " dynamic" : "");
}

}  // namespace platform
