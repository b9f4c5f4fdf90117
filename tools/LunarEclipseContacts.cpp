// Recomputes the lunar eclipses of eclipses_lunar.csv from the ephemeris of the core library,
// in place:
//
//     skyvela_lunar_eclipse_contacts resources/static/eclipses_lunar.csv
//
// The catalogue that the file is first derived from gives greatest eclipse to the whole minute
// (UT) and its magnitudes and phase durations from its own, larger shadow. Here one shadow model
// gives everything: the moon's centre is followed against the centre of the Earth's shadow (the
// antisolar point of the apparent sun), with the shadow radii enlarged for the Earth's atmosphere
// by Danjon's rule, as in NASA's lunar eclipse predictions:
//     penumbra 1.01 pi_moon + pi_sun + s_sun, umbra 1.01 pi_moon + pi_sun - s_sun
// (pi: equatorial horizontal parallaxes, s: semidiameters). Greatest eclipse is the instant of
// the least distance; the magnitudes are the fractions of the moon's diameter inside each shadow
// there; each contact is the instant at which the distance equals a radius plus or minus the
// moon's semidiameter, and a phase exists exactly when its magnitude says so (the eclipse type
// follows the magnitudes too; a row whose moon misses the penumbra is left out). The moon is taken where it is seen (light time), the sun with its
// aberration. Times are written as hours from t0 (column i1, dynamical time), as the lunar
// eclipse calculator reads them.
//
// Delta T. The catalogue's UT times for the years to come rest on a forecast of delta T that
// differs from the one of the core library (which the solar canon shares): up to 2025 the
// recomputed greatest eclipses agree with the catalogue's minutes on average, later they drift
// by up to a minute, from +20 s around 2050 to -35 s at 2200 (while the moon agrees with JPL's
// ephemeris within a few arcseconds, a few seconds of time). Each
// record carries its own delta T (column i2), which turns its times into UT, so the records of
// the years to come carry the catalogue's forecast: the core's delta T plus a correction from
// 2025 on, fitted here by least squares to the catalogue's minutes. Column jd keeps the
// catalogue's greatest eclipse (UT) plus the record's delta T, so that a second run finds the
// same minutes, and i6 (sidereal time at t0) follows the record's delta T.
//
// It reads and writes only the repository's file; run it after tools/derive_static_data.py.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/astro/EkDateTime.h"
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

// The correction of delta T is piecewise linear in the year: 0 up to 2025 (delta T is observed
// there, and the core's agrees with it and with NASA's current predictions within a few
// seconds), free values at the other nodes. The catalogue's minutes call for most of the
// correction within a few years after 2025; past 2055 nodes every 50 years are enough (finer ones
// only follow the minutes' rounding).
constexpr double kForecastFrom = 2025.0;
constexpr double kNodes[] = {kForecastFrom, 2030.0, 2055.0, 2105.0, 2155.0, 2205.0};
constexpr std::size_t kFreeNodes = std::size(kNodes) - 1;

// Weights of the free nodes at a year (the hat functions of the piecewise-linear curve).
std::vector<double> nodeWeights(double year) {
    std::vector<double> w(kFreeNodes, 0.0);
    for (std::size_t k = 1; k < std::size(kNodes); ++k) {
        const double a = kNodes[k - 1], b = kNodes[k];
        if (year > a && year <= b) {
            w[k - 1] = (year - a) / (b - a);
            if (k >= 2) w[k - 2] = (b - year) / (b - a);
        }
    }
    if (year > kNodes[kFreeNodes]) w[kFreeNodes - 1] = 1.0;  // held beyond the last node
    return w;
}

// Least squares of the node values through (year, seconds) points.
std::vector<double> fitNodes(const std::vector<std::pair<double, double>>& points) {
    const std::size_t n = kFreeNodes;
    std::vector<std::vector<double>> m(n, std::vector<double>(n + 1, 0.0));
    for (const auto& [year, seconds] : points) {
        const std::vector<double> w = nodeWeights(year);
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) m[i][j] += w[i] * w[j];
            m[i][n] += w[i] * seconds;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t pivot = i;
        for (std::size_t r = i + 1; r < n; ++r)
            if (std::fabs(m[r][i]) > std::fabs(m[pivot][i])) pivot = r;
        std::swap(m[i], m[pivot]);
        if (m[i][i] == 0.0) return {};  // a node without eclipses around it
        for (std::size_t r = 0; r < n; ++r) {
            if (r == i) continue;
            const double f = m[r][i] / m[i][i];
            for (std::size_t c = i; c <= n; ++c) m[r][c] -= f * m[i][c];
        }
    }
    std::vector<double> c(n);
    for (std::size_t i = 0; i < n; ++i) c[i] = m[i][n] / m[i][i];
    return c;
}

double correctionSeconds(const std::vector<double>& nodes, double year) {
    if (nodes.empty()) return 0.0;
    const std::vector<double> w = nodeWeights(year);
    double v = 0.0;
    for (std::size_t i = 0; i < nodes.size(); ++i) v += nodes[i] * w[i];
    return v;
}

// Delta T of the core library (seconds) at a Julian Day (UT).
double coreDeltaTSeconds(double jdUt) {
    ephemeris::EkDateTime dt;
    dt.FromJulianDay(jdUt);
    return dt.DeltaT() * 86400.0;
}

double decimalYear(double jd) { return 2000.0 + (jd - 2451545.0) / 365.25; }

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
    const std::size_t cName = column("name"), cType = column("type"), cJd = column("jd"), cT0 = column("i1"),
                      cDeltaT = column("i2"), cPenumbral = column("i3"), cUmbral = column("i4"),
                      cElementType = column("i5"), cSidereal = column("i6"), cMid = column("mid");
    // Contacts in file order; the sign says on which side of greatest eclipse each lies and
    // the kind which radius it meets: 'P' penumbra + moon, 'U' umbra + moon, 'T' umbra - moon.
    struct Contact {
        const char* name;
        int side;
        char kind;
    };
    const Contact contacts[] = {{"p1", -1, 'P'}, {"u1", -1, 'U'}, {"u2", -1, 'T'},
                                {"u3", 1, 'T'},  {"u4", 1, 'U'},  {"p4", 1, 'P'}};

    // First pass: greatest eclipse (dynamical time) of every row, and the catalogue's minute.
    struct Row {
        std::vector<std::string> cells;
        double catalogueUt = 0.0;  // JD (UT) of the catalogue's greatest eclipse
        double greatest = 0.0;     // JDE of the recomputed greatest eclipse
        double year = 0.0;
        double penumbral = 0.0, umbral = 0.0;  // magnitudes at greatest eclipse
    };
    std::vector<Row> rows;
    std::vector<std::string> dropped;
    std::vector<std::pair<double, double>> forecast;  // (year, seconds the catalogue adds)
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        Row row;
        row.cells = split(lines[i]);
        if (row.cells.size() < header.size()) row.cells.resize(header.size());
        // The catalogue gives a whole minute of UT; jd carries it to a few hundredths of a second.
        const double ut = std::stod(row.cells[cJd]) - std::stod(row.cells[cDeltaT]) / 86400.0;
        row.catalogueUt = std::round((ut - 0.5) * 1440.0) / 1440.0 + 0.5;
        // Searched around the catalogue's minute (not the file's jd), so that a second run on
        // its own output finds the same instants.
        row.greatest = greatestEclipse(row.catalogueUt + coreDeltaTSeconds(row.catalogueUt) / 86400.0);
        row.year = decimalYear(row.catalogueUt);
        const ShadowGeometry g = geometryAt(row.greatest);
        row.penumbral = (g.penumbra + g.moonSemidiameter - g.separation) / (2.0 * g.moonSemidiameter);
        row.umbral = (g.umbra + g.moonSemidiameter - g.separation) / (2.0 * g.moonSemidiameter);
        // A faint penumbral eclipse of the catalogue's larger shadow that misses this one is no
        // eclipse at all: it leaves the file.
        if (row.penumbral <= 0.0) {
            dropped.push_back(row.cells[cName]);
            continue;
        }
        if (row.year > kForecastFrom) {
            const double implied = (row.greatest - row.catalogueUt) * 86400.0;
            forecast.emplace_back(row.year, implied - coreDeltaTSeconds(row.catalogueUt));
        }
        rows.push_back(std::move(row));
    }
    const std::vector<double> correction = fitNodes(forecast);

    // Second pass: delta T, magnitudes, type and contacts of every row.
    struct Stats {
        double worst = 0.0, sumSquares = 0.0;
        int count = 0, over30 = 0;
        std::string where;
        void add(double seconds, const std::string& name) {
            sumSquares += seconds * seconds;
            ++count;
            if (std::fabs(seconds) > 30.0) ++over30;
            if (std::fabs(seconds) > std::fabs(worst)) {
                worst = seconds;
                where = name;
            }
        }
    };
    Stats againstCatalogue;
    std::map<int, Stats> byQuarterCentury;
    std::vector<std::string> retyped;
    for (Row& row : rows) {
        std::vector<std::string>& cells = row.cells;
        const double deltaT = coreDeltaTSeconds(row.catalogueUt) + correctionSeconds(correction, row.year);
        const double jd = row.catalogueUt + deltaT / 86400.0;
        const double t0 = std::stod(cells[cT0]);
        // JDE of hour 0 of t0's day, as the calculator counts: floor(JD - t0/24) + 0.5.
        const double day0 = std::floor(jd - t0 / 24.0) + 0.5;
        auto hoursFromT0 = [&](double jde) { return (jde - day0) * 24.0 - t0; };
        char jdText[32];
        std::snprintf(jdText, sizeof jdText, "%.6f", jd);
        cells[cJd] = jdText;
        cells[cDeltaT] = number(deltaT);
        // Sidereal time at hour t0 less delta T on the UT clock, as derive_static_data.py writes it.
        cells[cSidereal] = number(ephemeris::EkDateTime::SiderealTimeAtGreenwich(day0 - 2400000.5 + (t0 - deltaT / 3600.0) / 24.0));

        cells[cMid] = number(hoursFromT0(row.greatest));
        const double seconds = ((row.greatest - deltaT / 86400.0) - row.catalogueUt) * 86400.0;
        againstCatalogue.add(seconds, cells[cName]);
        byQuarterCentury[static_cast<int>(std::floor(row.year / 25.0)) * 25].add(seconds, cells[cName]);

        const double penumbral = row.penumbral, umbral = row.umbral;
        cells[cPenumbral] = number(penumbral);
        cells[cUmbral] = number(umbral);
        // Stored type 0 total, 1 partial, 2 penumbral; element type 1 total, 2 partial, 3 penumbral.
        const int type = umbral >= 1.0 ? 0 : (umbral > 0.0 ? 1 : 2);
        if (cells[cType] != std::to_string(type)) retyped.push_back(cells[cName] + " -> " + "TPN"[type]);
        cells[cType] = std::to_string(type);
        cells[cElementType] = std::to_string(type + 1);

        for (const Contact& c : contacts) {
            const std::size_t col = column(c.name);
            const bool exists = c.kind == 'P' ? penumbral > 0.0 : (c.kind == 'U' ? umbral > 0.0 : umbral >= 1.0);
            if (!exists) {
                cells[col].clear();
                continue;
            }
            auto f = [&](double jde) {
                const ShadowGeometry s = geometryAt(jde);
                const double radius = c.kind == 'P'   ? s.penumbra + s.moonSemidiameter
                                      : c.kind == 'U' ? s.umbra + s.moonSemidiameter
                                                      : s.umbra - s.moonSemidiameter;
                return s.separation - radius;
            };
            const double jde = c.side < 0 ? root(f, row.greatest - 0.25, row.greatest)
                                          : root(f, row.greatest, row.greatest + 0.25);
            if (std::isnan(jde)) {
                std::cerr << cells[cName] << " " << c.name << ": no contact although the magnitude has the phase\n";
                return 1;
            }
            cells[col] = number(hoursFromT0(jde));
        }
    }

    std::ofstream out(path, std::ios::trunc);
    out << lines[0] << "\n";
    for (const Row& row : rows) out << join(row.cells) << "\n";
    out.close();
    if (!out) {
        std::cerr << "cannot write " << path << "\n";
        return 1;
    }
    std::printf("%zu eclipses\n", rows.size());
    std::printf("delta T of the catalogue: the core's plus, piecewise linear, 0 s in %.0f", kForecastFrom);
    for (std::size_t i = 0; i < correction.size(); ++i) std::printf(", %+.1f s in %.0f", correction[i], kNodes[i + 1]);
    std::printf("\n");
    for (const auto& [start, st] : byQuarterCentury) {
        std::printf("  %d-%d: %3d eclipses, greatest eclipse from the catalogue's minute RMS %.1f s, worst %+.1f s\n",
                    start, start + 24, st.count, std::sqrt(st.sumSquares / st.count), st.worst);
    }
    std::printf("greatest eclipse from the catalogue's minute: RMS %.1f s, worst %+.1f s (%s), %d beyond 30 s\n",
                std::sqrt(againstCatalogue.sumSquares / std::max(1, againstCatalogue.count)), againstCatalogue.worst,
                againstCatalogue.where.c_str(), againstCatalogue.over30);
    for (const std::string& r : retyped) std::printf("type by the shadow model: %s\n", r.c_str());
    for (const std::string& d : dropped) std::printf("no eclipse in the shadow model, left out: %s\n", d.c_str());
    // The catalogue's minute holds greatest eclipse within 30 s; a few seconds more is the
    // difference of the ephemerides, anything beyond is a wrong row.
    if (std::fabs(againstCatalogue.worst) > 40.0) {
        std::cerr << "greatest eclipses disagree with the catalogue\n";
        return 1;
    }
    return 0;
}
