#include "planner/screen/eclipse/EclipsePathGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace skyvela {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
constexpr double kE2 = 0.00669438;          // square of the Earth's eccentricity
constexpr double kAxisRatio = 0.99664719;   // polar over equatorial radius
// The Earth's rotation in degrees per second, to turn the ephemeris hour angle into UT.
constexpr double kRotationPerSecond = 0.00417807;
constexpr double kSpan = 3.0;  // hours either side of t0 the elements are good for

double normalizeLongitude(double lon) {
    lon = std::fmod(lon + 180.0, 360.0);
    if (lon < 0) lon += 360.0;
    return lon - 180.0;
}

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.5f", v);
    return buf;
}

}  // namespace

EclipsePathGenerator::Elements EclipsePathGenerator::at(double t) const {
    Elements r{};
    r.x = e_.n0_x + t * (e_.n1_x + t * (e_.n2_x + t * e_.n3_x));
    r.y = e_.n0_y + t * (e_.n1_y + t * (e_.n2_y + t * e_.n3_y));
    r.d = (e_.n0_d + t * (e_.n1_d + t * e_.n2_d)) * kDeg;
    r.mu = (e_.n0_u + t * (e_.n1_u + t * e_.n2_u)) * kDeg;
    r.l1 = e_.n0_l1 + t * (e_.n1_l1 + t * e_.n2_l1);
    r.l2 = e_.n0_l2 + t * (e_.n1_l2 + t * e_.n2_l2);
    r.dx = e_.n1_x + t * (2 * e_.n2_x + t * 3 * e_.n3_x);
    r.dy = e_.n1_y + t * (2 * e_.n2_y + t * 3 * e_.n3_y);
    r.dd = (e_.n1_d + 2 * t * e_.n2_d) * kDeg;
    r.dmu = (e_.n1_u + 2 * t * e_.n2_u) * kDeg;
    return r;
}

std::optional<platform::LocationCoordinate2D> EclipsePathGenerator::groundPoint(double t, double xi, double eta) const {
    const Elements el = at(t);
    const double omega = 1.0 / std::sqrt(1.0 - kE2 * std::cos(el.d) * std::cos(el.d));
    const double y1 = omega * eta;
    const double b1 = omega * std::sin(el.d);
    const double b2 = kAxisRatio * omega * std::cos(el.d);
    const double bb = 1.0 - xi * xi - y1 * y1;
    if (bb < 0) return std::nullopt;
    const double b = std::sqrt(bb);
    const double phi1 = std::asin(std::clamp(b * b1 + y1 * b2, -1.0, 1.0));
    const double hourAngle = std::atan2(xi, b * b2 - y1 * b1) / kDeg;
    const double latitude = std::atan(std::tan(phi1) / kAxisRatio) / kDeg;
    const double westLongitude = el.mu / kDeg - hourAngle - kRotationPerSecond * e_.deltaT;
    return platform::LocationCoordinate2D{latitude, normalizeLongitude(-westLongitude)};
}

std::optional<platform::LocationCoordinate2D> EclipsePathGenerator::centralPoint(double t) const {
    const Elements el = at(t);
    return groundPoint(t, el.x, el.y);
}

std::optional<platform::LocationCoordinate2D> EclipsePathGenerator::limitPoint(double t, bool northern) const {
    const Elements el = at(t);
    const double sd = std::sin(el.d), cd = std::cos(el.d);
    const double omega = 1.0 / std::sqrt(1.0 - kE2 * cd * cd);
    double xi = el.x, eta = el.y;
    auto zetaOf = [&](double px, double py) -> std::optional<double> {
        const double y1 = omega * py;
        const double bb = 1.0 - px * px - y1 * y1;
        if (bb < 0) return std::nullopt;
        return std::sqrt(bb);
    };
    double zeta = zetaOf(xi, eta).value_or(0.0);
    // The edge point whose own motion runs along the shadow's edge: at the shadow's radius on
    // that height, across the shadow's motion relative to the ground. A few rounds settle it.
    for (int i = 0; i < 8; ++i) {
        const double radius = std::fabs(el.l2 - zeta * e_.tanf2);
        const double xiDot = el.dmu * (-eta * sd + zeta * cd);
        const double etaDot = el.dmu * xi * sd - zeta * el.dd;
        const double a = el.dx - xiDot, b = el.dy - etaDot;
        const double n = std::hypot(a, b);
        if (n == 0) return std::nullopt;
        const double sign = northern ? 1.0 : -1.0;
        // (-b, a) points to the left of the motion: north for an eastward shadow.
        const double dirEta = a / n * (a >= 0 ? 1.0 : -1.0);
        const double dirXi = -b / n * (a >= 0 ? 1.0 : -1.0);
        xi = el.x + sign * radius * dirXi;
        eta = el.y + sign * radius * dirEta;
        auto z = zetaOf(xi, eta);
        if (!z) return std::nullopt;
        zeta = *z;
    }
    return groundPoint(t, xi, eta);
}

double EclipsePathGenerator::greatestEclipseTime() const {
    // Newton on d(x² + y²)/dt = 0, from t = 0.
    double t = 0;
    for (int i = 0; i < 20; ++i) {
        const Elements el = at(t);
        const double ddx = 2 * e_.n2_x + 6 * e_.n3_x * t, ddy = 2 * e_.n2_y + 6 * e_.n3_y * t;
        const double f = el.x * el.dx + el.y * el.dy;
        const double df = el.dx * el.dx + el.x * ddx + el.dy * el.dy + el.y * ddy;
        if (df == 0) break;
        const double step = f / df;
        t -= step;
        if (std::fabs(step) < 1e-9) break;
    }
    return std::clamp(t, -kSpan, kSpan);
}

std::optional<platform::LocationCoordinate2D> EclipsePathGenerator::limbPoint(double t) const {
    // The point of the Earth's outline (on the fundamental plane, the ellipse xi² + (omega eta)²
    // = 1) in the direction of the axis.
    const Elements el = at(t);
    const double cd = std::cos(el.d);
    const double omega = 1.0 / std::sqrt(1.0 - kE2 * cd * cd);
    const double m = std::sqrt(el.x * el.x + omega * omega * el.y * el.y);
    if (m == 0) return std::nullopt;
    const double s = (1.0 - 1e-12) / m;
    return groundPoint(t, el.x * s, el.y * s);
}

std::optional<platform::LocationCoordinate2D> EclipsePathGenerator::greatestEclipsePoint() const {
    const double t = greatestEclipseTime();
    if (auto c = centralPoint(t)) return c;
    return limbPoint(t);
}

std::optional<double> EclipsePathGenerator::contactTime(bool first) const {
    // The penumbra touches the Earth from outside where the axis is 1 + l1 from the centre.
    auto g = [this](double t) {
        const Elements el = at(t);
        return std::hypot(el.x, el.y) - (1.0 + el.l1);
    };
    const double tm = greatestEclipseTime();
    if (g(tm) > 0) return std::nullopt;
    double lo = first ? -kSpan : tm, hi = first ? tm : kSpan;
    if ((g(lo) > 0) == (g(hi) > 0)) return std::nullopt;
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        if ((g(mid) > 0) == (g(lo) > 0)) lo = mid;
        else hi = mid;
    }
    return (lo + hi) / 2;
}

std::vector<EclipsePathGenerator::Line> EclipsePathGenerator::runs(
    double stepHours, const std::function<std::optional<platform::LocationCoordinate2D>(double)>& f) {
    std::vector<Line> lines;
    // Where a run begins or ends between two samples, the boundary is found by halving, so that
    // a line reaches the Earth's edge.
    auto boundary = [&f](double inside, double outside) {
        std::optional<PathPoint> last;
        for (int i = 0; i < 30; ++i) {
            const double mid = (inside + outside) / 2;
            if (auto p = f(mid)) {
                inside = mid;
                last = PathPoint{mid, *p};
            } else {
                outside = mid;
            }
        }
        return last;
    };
    // Near the ends of a path the shadow races over the ground: long steps are split so that
    // neighbouring points stay within about 20 km.
    std::function<void(Line&, const PathPoint&, const PathPoint&, int)> fill = [&](Line& line, const PathPoint& a,
                                                                                  const PathPoint& b, int depth) {
        if (depth > 6 || approximateKm(a.coordinate, b.coordinate) < 20) return;
        const double mid = (a.t + b.t) / 2;
        auto p = f(mid);
        if (!p) return;
        const PathPoint m{mid, *p};
        fill(line, a, m, depth + 1);
        line.push_back(m);
        fill(line, m, b, depth + 1);
    };
    // Whether the sample before was on the Earth (at previousT).
    bool previousInside = false;
    double previousT = -kSpan;
    const int steps = static_cast<int>(std::floor(2 * kSpan / stepHours));
    for (int i = 0; i <= steps; ++i) {
        const double t = -kSpan + i * stepHours;
        const auto p = f(t);
        if (p) {
            const PathPoint here{t, *p};
            if (!previousInside) {
                lines.emplace_back();
                if (i > 0)
                    if (auto b = boundary(t, previousT)) lines.back().push_back(*b);
            }
            if (!lines.back().empty()) fill(lines.back(), lines.back().back(), here, 0);
            lines.back().push_back(here);
        } else if (previousInside) {
            if (auto b = boundary(previousT, t)) {
                fill(lines.back(), lines.back().back(), *b, 0);
                lines.back().push_back(*b);
            }
        }
        previousInside = p.has_value();
        previousT = t;
    }
    return lines;
}

double EclipsePathGenerator::approximateKm(platform::LocationCoordinate2D a, platform::LocationCoordinate2D b) {
    const double la1 = a.latitude * kDeg, la2 = b.latitude * kDeg;
    double dl = std::fabs(a.longitude - b.longitude);
    if (dl > 180) dl = 360 - dl;
    const double h = std::sin((la2 - la1) / 2) * std::sin((la2 - la1) / 2) +
                     std::cos(la1) * std::cos(la2) * std::sin(dl * kDeg / 2) * std::sin(dl * kDeg / 2);
    return 2 * 6371.0 * std::asin(std::min(1.0, std::sqrt(h)));
}

EclipsePathGenerator::Path EclipsePathGenerator::generate(double stepMinutes) const {
    Path path;
    const double step = std::max(stepMinutes, 0.05) / 60.0;
    path.centralLine = runs(step, [this](double t) { return centralPoint(t); });
    path.northernLimit = runs(step, [this](double t) { return limitPoint(t, true); });
    path.southernLimit = runs(step, [this](double t) { return limitPoint(t, false); });
    const double tm = greatestEclipseTime();
    if (auto p = greatestEclipsePoint()) path.greatestEclipse = PathPoint{tm, *p};
    if (auto t1 = contactTime(true))
        if (auto p = limbPoint(*t1)) path.firstContact = PathPoint{*t1, *p};
    if (auto t4 = contactTime(false))
        if (auto p = limbPoint(*t4)) path.lastContact = PathPoint{*t4, *p};
    return path;
}

std::string EclipsePathGenerator::kml(const Path& path, const std::string& documentName) {
    auto escape = [](const std::string& s) {
        std::string out;
        for (char ch : s) {
            switch (ch) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                default: out += ch;
            }
        }
        return out;
    };
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n<name>"
      << escape(documentName) << "</name>\n"
      << "<Style id=\"centralLine\"><LineStyle><color>ff0000ff</color><width>2</width></LineStyle></Style>\n"
      << "<Style id=\"limit\"><LineStyle><color>ff00c8ff</color><width>2</width></LineStyle></Style>\n";
    auto lines = [&](const std::vector<Line>& runs, const char* name, const char* style) {
        for (const auto& run : runs) {
            if (run.size() < 2) continue;
            o << "<Placemark><name>" << name << "</name><styleUrl>#" << style << "</styleUrl><LineString><coordinates>";
            for (std::size_t i = 0; i < run.size(); ++i) {
                if (i) o << ' ';
                o << number(run[i].coordinate.longitude) << ',' << number(run[i].coordinate.latitude);
            }
            o << "</coordinates></LineString></Placemark>\n";
        }
    };
    lines(path.centralLine, "Central Line", "centralLine");
    lines(path.northernLimit, "Northern Limit", "limit");
    lines(path.southernLimit, "Southern Limit", "limit");
    auto point = [&](const std::optional<PathPoint>& p, const char* name) {
        if (!p) return;
        o << "<Placemark><name>" << name << "</name><Point><coordinates>" << number(p->coordinate.longitude) << ','
          << number(p->coordinate.latitude) << "</coordinates></Point></Placemark>\n";
    };
    point(path.greatestEclipse, "Greatest Eclipse");
    point(path.firstContact, "P1");
    point(path.lastContact, "P4");
    o << "</Document>\n</kml>\n";
    return o.str();
}

}  // namespace skyvela
