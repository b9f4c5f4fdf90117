// Recomputes the contact instants and the instant of greatest eclipse of the lunar eclipses in
// eclipses_lunar.csv from the ephemeris of the core library, in place:
//
//     skyvela_lunar_eclipse_contacts resources/static/eclipses_lunar.csv
//
// The catalogue that the file is first derived from gives greatest eclipse and the phase
// durations to the whole minute only, which leaves contacts up to about a minute off. Here the
// moon's centre is followed against the centre of the Earth's shadow (the antisolar point of the
// apparent sun) and each contact is the instant at which their distance equals a shadow radius
// plus or minus the moon's semidiameter. The shadow radii are enlarged for the Earth's atmosphere
// by Danjon's rule, as in NASA's lunar eclipse predictions:
//     penumbra 1.01 pi_moon + pi_sun + s_sun, umbra 1.01 pi_moon + pi_sun - s_sun
// (pi: equatorial horizontal parallaxes, s: semidiameters). Greatest eclipse is the instant of
// the least distance. The moon is taken where it is seen (light time), the sun with its
// aberration. Times are written as hours from t0 (column i1, dynamical time), as the
// lunar eclipse calculator reads them; every other column is kept as it stands. A contact that
// the file leaves empty (a phase the eclipse does not have) stays empty, and one whose
// condition the ephemeris does not reach (a grazing phase) keeps its earlier value.
//
// It reads and writes only the repository's file; run it after tools/derive_static_data.py.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/astro/EkMoon.h"
#include "core/astro/EkSun.h"

namespace {

using ephemeris::EkMoon;
using ephemeris::EkPosition;
using ephemeris::EkSun;
using ephemeris::Vector3D;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
constexpr double kArcsecond = kDegree / 3600.0;

// Distance of the moon from the shadow's centre and the radii that meet it, in radians.
struct ShadowGeometry {
    double separation = 0.0;
    double penumbra = 0.0;
    double umbra = 0.0;
    double moonSemidiameter = 0.0;
};

ShadowGeometry geometryAt(double jde) {
    const EkPosition geocentre(0.0, 0.0, 0.0, 0.0);
    EkSun sun(geocentre);
    EkMoon moon(geocentre);
    const double T = (jde - 2451545.0) / 36525.0;
    Vector3D s = sun.GetEclipticPosition(T, true);  // geometric, astronomical units
    Vector3D m = moon.GetEclipticPosition(T, true); // kilometres
    // The moon is seen where it was when its light left it, about 1.3 s earlier.
    const double lightTime = m[ephemeris::r] / 299792.458 / 86400.0 / 36525.0;
    m = moon.GetEclipticPosition(T - lightTime, true);
    const double sunDistance = s[ephemeris::r];
    // The apparent sun lags by the annual aberration; the shadow points away from it.
    const double shadowLongitude = s[ephemeris::phi] - 20.496 * kArcsecond / sunDistance + kPi;
    const double shadowLatitude = -s[ephemeris::theta];
    const double moonLongitude = m[ephemeris::phi];
    const double moonLatitude = m[ephemeris::theta];
    const double c = std::sin(shadowLatitude) * std::sin(moonLatitude) +
                     std::cos(shadowLatitude) * std::cos(moonLatitude) * std::cos(moonLongitude - shadowLongitude);
    ShadowGeometry g;
    g.separation = std::acos(std::clamp(c, -1.0, 1.0));
    const double moonParallax = std::asin(6378.137 / m[ephemeris::r]);
    const double sunParallax = 8.794 * kArcsecond / sunDistance;
    const double sunSemidiameter = 959.63 * kArcsecond / sunDistance;
    g.penumbra = 1.01 * moonParallax + sunParallax + sunSemidiameter;
    g.umbra = 1.01 * moonParallax + sunParallax - sunSemidiameter;
    g.moonSemidiameter = std::asin(0.272488 * std::sin(moonParallax));
    return g;
}

// The root of f between a and b by bisection; NaN when f has the same sign at both ends.
double root(const std::function<double(double)>& f, double a, double b) {
    double fa = f(a);
    const double fb = f(b);
    if (std::isnan(fa) || std::isnan(fb) || (fa > 0) == (fb > 0)) return NAN;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (a + b);
        const double fm = f(mid);
        if ((fm > 0) == (fa > 0)) {
            a = mid;
            fa = fm;
        } else {
            b = mid;
        }
    }
    return 0.5 * (a + b);
}

// Instant (JDE) of the least distance within a quarter day of the estimate.
double greatestEclipse(double estimate) {
    double a = estimate - 0.25, b = estimate + 0.25;
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    double x1 = b - g * (b - a), x2 = a + g * (b - a);
    double f1 = geometryAt(x1).separation, f2 = geometryAt(x2).separation;
    while (b - a > 1e-8) {  // about a millisecond
        if (f1 < f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - g * (b - a);
            f1 = geometryAt(x1).separation;
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + g * (b - a);
            f2 = geometryAt(x2).separation;
        }
    }
    return 0.5 * (a + b);
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, ',')) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
}

std::string join(const std::vector<std::string>& cells) {
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) out += ',';
        out += cells[i];
    }
    return out;
}

std::string number(double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", x);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " eclipses_lunar.csv\n";
        return 2;
    }
    const std::string path = argv[1];
    std::ifstream in(path);
    if (!in) {
        std::cerr << "cannot read " << path << "\n";
        return 1;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    in.close();
    if (lines.empty()) {
        std::cerr << path << " is empty\n";
        return 1;
    }
    const std::vector<std::string> header = split(lines[0]);
    auto column = [&](const char* name) -> std::size_t {
        const auto it = std::find(header.begin(), header.end(), name);
        if (it == header.end()) {
            std::cerr << path << ": no column " << name << "\n";
            std::exit(1);
        }
        return static_cast<std::size_t>(it - header.begin());
    };
    const std::size_t cName = column("name"), cJd = column("jd"), cT0 = column("i1");
    // Contacts in file order; the sign says on which side of greatest eclipse each lies and
    // the kind which radius it meets: 'P' penumbra + moon, 'U' umbra + moon, 'T' umbra - moon.
    struct Contact {
        const char* name;
        int side;
        char kind;
    };
    const Contact contacts[] = {{"p1", -1, 'P'}, {"u1", -1, 'U'}, {"u2", -1, 'T'},
                                {"u3", 1, 'T'},  {"u4", 1, 'U'},  {"p4", 1, 'P'}};
    const std::size_t cMid = column("mid");

    int eclipses = 0;
    std::vector<std::string> kept;
    // Changes from the earlier times, by kind: greatest eclipse (from the catalogue's whole
    // minute), the umbral contacts (whole minutes of the phase durations; those of a grazing
    // phase move most) and the penumbral ones (from a rougher shadow geometry).
    struct Change {
        double worst = 0.0, sumSquares = 0.0;
        int count = 0;
        std::string where;
    } greatestChange, umbral, penumbral;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        std::vector<std::string> cells = split(lines[i]);
        if (cells.size() < header.size()) cells.resize(header.size());
        const double jd = std::stod(cells[cJd]);
        const double t0 = std::stod(cells[cT0]);
        // JDE of hour 0 of t0's day, as the calculator counts: floor(JD - t0/24) + 0.5.
        const double day0 = std::floor(jd - t0 / 24.0) + 0.5;
        auto hoursFromT0 = [&](double jde) { return (jde - day0) * 24.0 - t0; };

        const double greatest = greatestEclipse(jd);
        auto record = [&](std::size_t col, double jde, Change& change) {
            const double hours = hoursFromT0(jde);
            if (!cells[col].empty()) {
                const double seconds = std::fabs(hours - std::stod(cells[col])) * 3600.0;
                change.sumSquares += seconds * seconds;
                ++change.count;
                if (seconds > change.worst) {
                    change.worst = seconds;
                    change.where = cells[cName] + " " + header[col];
                }
            }
            cells[col] = number(hours);
        };
        record(cMid, greatest, greatestChange);
        for (const Contact& c : contacts) {
            const std::size_t col = column(c.name);
            if (cells[col].empty()) continue;  // a phase this eclipse does not have
            auto f = [&](double jde) {
                const ShadowGeometry g = geometryAt(jde);
                const double radius = c.kind == 'P'   ? g.penumbra + g.moonSemidiameter
                                      : c.kind == 'U' ? g.umbra + g.moonSemidiameter
                                                      : g.umbra - g.moonSemidiameter;
                return g.separation - radius;
            };
            const double jde = c.side < 0 ? root(f, greatest - 0.25, greatest) : root(f, greatest, greatest + 0.25);
            if (std::isnan(jde)) {
                kept.push_back(cells[cName] + " " + c.name);
                continue;
            }
            record(col, jde, c.kind == 'P' ? penumbral : umbral);
        }
        lines[i] = join(cells);
        ++eclipses;
    }

    std::ofstream out(path, std::ios::trunc);
    for (const std::string& line : lines) out << line << "\n";
    out.close();
    if (!out) {
        std::cerr << "cannot write " << path << "\n";
        return 1;
    }
    std::printf("%d eclipses\n", eclipses);
    for (const auto& [what, change] : {std::pair<const char*, const Change&>{"greatest eclipse", greatestChange},
                                       std::pair<const char*, const Change&>{"umbral contacts", umbral},
                                       std::pair<const char*, const Change&>{"penumbral contacts", penumbral}}) {
        std::printf("%s: change RMS %.1f s, worst %.1f s (%s)\n", what,
                    change.count ? std::sqrt(change.sumSquares / change.count) : 0.0, change.worst, change.where.c_str());
    }
    for (const std::string& k : kept) std::printf("grazing contact kept: %s\n", k.c_str());
    // The catalogue's greatest eclipse is given to the minute: two minutes off means a wrong row.
    if (greatestChange.worst > 120.0) {
        std::cerr << "contacts disagree with the catalogue\n";
        return 1;
    }
    return 0;
}
