#include "core/astro/EkSun.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "core/astro/EkEarthSeries.h"
#include "core/astro/EkMath.h"
#include "core/astro/EkTimeScales.h"

namespace ephemeris {

namespace {

// ---- Sun position: series SUN200 of O. Montenbruck and T. Pfleger, "Astronomy on the Personal
// Computer" (Springer), section 3.4: Keplerian terms, planetary perturbations, Earth-Moon
// barycentre and long-period terms. Coefficients in arcseconds (longitude, latitude) and
// 1e-6 AU (radius).

struct SunTerm {
    int i1;      // multiple of the Earth's mean anomaly M3
    int i;       // multiple of the perturbing planet's mean anomaly (0 or negative)
    int power;   // power of T (a term with a power follows the term with power - 1)
    double dlc, dls, drc, drs, dbc, dbs;
};

// Keplerian terms and perturbations by Venus.
constexpr SunTerm kVenusTerms[] = {
    {1, 0, 0, -0.22, 6892.76, -16707.37, -0.54, 0.00, 0.00},
    {1, 0, 1, -0.06, -17.35, 42.04, -0.15, 0.00, 0.00},
    {1, 0, 2, -0.01, -0.05, 0.13, -0.02, 0.00, 0.00},
    {2, 0, 0, 0.00, 71.98, -139.57, 0.00, 0.00, 0.00},
    {2, 0, 1, 0.00, -0.36, 0.70, 0.00, 0.00, 0.00},
    {3, 0, 0, 0.00, 1.04, -1.75, 0.00, 0.00, 0.00},
    {0, -1, 0, 0.03, -0.07, -0.16, -0.07, 0.02, -0.02},
    {1, -1, 0, 2.35, -4.23, -4.75, -2.64, 0.00, 0.00},
    {1, -2, 0, -0.10, 0.06, 0.12, 0.20, 0.02, 0.00},
    {2, -1, 0, -0.06, -0.03, 0.20, -0.01, 0.01, -0.09},
    {2, -2, 0, -4.70, 2.90, 8.28, 13.42, 0.01, -0.01},
    {3, -2, 0, 1.80, -1.74, -1.44, -1.57, 0.04, -0.06},
    {3, -3, 0, -0.67, 0.03, 0.11, 2.43, 0.01, 0.00},
    {4, -2, 0, 0.03, -0.03, 0.10, 0.09, 0.01, -0.01},
    {4, -3, 0, 1.51, -0.40, -0.88, -3.36, 0.18, -0.10},
    {4, -4, 0, -0.19, -0.09, -0.38, 0.77, 0.00, 0.00},
    {5, -3, 0, 0.76, -0.68, 0.30, 0.37, 0.01, 0.00},
    {5, -4, 0, -0.14, -0.04, -0.11, 0.43, -0.03, 0.00},
    {5, -5, 0, -0.05, -0.07, -0.31, 0.21, 0.00, 0.00},
    {6, -4, 0, 0.15, -0.04, -0.06, -0.21, 0.01, 0.00},
    {6, -5, 0, -0.03, -0.03, -0.09, 0.09, -0.01, 0.00},
    {6, -6, 0, 0.00, -0.04, -0.18, 0.02, 0.00, 0.00},
    {7, -5, 0, -0.12, -0.03, -0.08, 0.31, -0.02, -0.01},
};

// Perturbations by Mars.
constexpr SunTerm kMarsTerms[] = {
    {1, -1, 0, -0.22, 0.17, -0.21, -0.27, 0.00, 0.00},
    {1, -2, 0, -1.66, 0.62, 0.16, 0.28, 0.00, 0.00},
    {2, -2, 0, 1.96, 0.57, -1.32, 4.55, 0.00, 0.01},
    {2, -3, 0, 0.40, 0.15, -0.17, 0.46, 0.00, 0.00},
    {2, -4, 0, 0.53, 0.26, 0.09, -0.22, 0.00, 0.00},
    {3, -3, 0, 0.05, 0.12, -0.35, 0.15, 0.00, 0.00},
    {3, -4, 0, -0.13, -0.48, 1.06, -0.29, 0.01, 0.00},
    {3, -5, 0, -0.04, -0.20, 0.20, -0.04, 0.00, 0.00},
    {4, -4, 0, 0.00, -0.03, 0.10, 0.04, 0.00, 0.00},
    {4, -5, 0, 0.05, -0.07, 0.20, 0.14, 0.00, 0.00},
    {4, -6, 0, -0.10, 0.11, -0.23, -0.22, 0.00, 0.00},
    {5, -7, 0, -0.05, 0.00, 0.01, -0.14, 0.00, 0.00},
    {5, -8, 0, 0.05, 0.01, -0.02, 0.10, 0.00, 0.00},
};

// Perturbations by Jupiter.
constexpr SunTerm kJupiterTerms[] = {
    {-1, -1, 0, 0.01, 0.07, 0.18, -0.02, 0.00, -0.02},
    {0, -1, 0, -0.31, 2.58, 0.52, 0.34, 0.02, 0.00},
    {1, -1, 0, -7.21, -0.06, 0.13, -16.27, 0.00, -0.02},
    {1, -2, 0, -0.54, -1.52, 3.09, -1.12, 0.01, -0.17},
    {1, -3, 0, -0.03, -0.21, 0.38, -0.06, 0.00, -0.02},
    {2, -1, 0, -0.16, 0.05, -0.18, -0.31, 0.01, 0.00},
    {2, -2, 0, 0.14, -2.73, 9.23, 0.48, 0.00, 0.00},
    {2, -3, 0, 0.07, -0.55, 1.83, 0.25, 0.01, 0.00},
    {2, -4, 0, 0.02, -0.08, 0.25, 0.06, 0.00, 0.00},
    {3, -2, 0, 0.01, -0.07, 0.16, 0.04, 0.00, 0.00},
    {3, -3, 0, -0.16, -0.03, 0.08, -0.64, 0.00, 0.00},
    {3, -4, 0, -0.04, -0.01, 0.03, -0.17, 0.00, 0.00},
};

// Perturbations by Saturn.
constexpr SunTerm kSaturnTerms[] = {
    {0, -1, 0, 0.00, 0.32, 0.01, 0.00, 0.00, 0.00},
    {1, -1, 0, -0.08, -0.41, 0.97, -0.18, 0.00, -0.01},
    {1, -2, 0, 0.04, 0.10, -0.23, 0.10, 0.00, 0.00},
    {2, -2, 0, 0.04, 0.10, -0.35, 0.13, 0.00, 0.00},
};

class Sun200 {
public:
    explicit Sun200(double T) : T_(T) {
        M3_ = kTwoPi * Frac(0.9931266 + 99.9973604 * T);
        // Multiples -1 to 7 of the Earth's mean anomaly.
        c3(0) = 1.0;
        s3(0) = 0.0;
        c3(1) = std::cos(M3_);
        s3(1) = std::sin(M3_);
        c3(-1) = c3(1);
        s3(-1) = -s3(1);
        for (int i = 2; i <= 7; ++i) AdditionTheorem(c3(i - 1), s3(i - 1), c3(1), s3(1), &c3(i), &s3(i));
    }

    void Perturb(double meanAnomaly, int lowestMultiple, const SunTerm* terms, size_t count) {
        c(0) = 1.0;
        s(0) = 0.0;
        c(-1) = std::cos(meanAnomaly);
        s(-1) = -std::sin(meanAnomaly);
        for (int i = -1; i > lowestMultiple; --i) AdditionTheorem(c(i), s(i), c(-1), s(-1), &c(i - 1), &s(i - 1));
        for (size_t k = 0; k < count; ++k) {
            const SunTerm& t = terms[k];
            if (t.power == 0) {
                AdditionTheorem(c3(t.i1), s3(t.i1), c(t.i), s(t.i), &u_, &v_);
            } else {
                u_ *= T_;
                v_ *= T_;
            }
            dl_ += t.dlc * u_ + t.dls * v_;
            dr_ += t.drc * u_ + t.drs * v_;
            db_ += t.dbc * u_ + t.dbs * v_;
        }
    }

    EkPolar Evaluate() {
        const double T = T_;
        const double M2 = kTwoPi * Frac(0.1387306 + 162.5485917 * T);
        const double M4 = kTwoPi * Frac(0.0543250 + 53.1666028 * T);
        const double M5 = kTwoPi * Frac(0.0551750 + 8.4293972 * T);
        const double M6 = kTwoPi * Frac(0.8816500 + 3.3938722 * T);
        const double D = kTwoPi * Frac(0.8274 + 1236.8531 * T);
        const double A = kTwoPi * Frac(0.3749 + 1325.5524 * T);
        const double U = kTwoPi * Frac(0.2591 + 1342.2278 * T);

        Perturb(M2, -6, kVenusTerms, std::size(kVenusTerms));
        Perturb(M4, -8, kMarsTerms, std::size(kMarsTerms));
        Perturb(M5, -4, kJupiterTerms, std::size(kJupiterTerms));
        Perturb(M6, -2, kSaturnTerms, std::size(kSaturnTerms));

        // Difference between the Earth-Moon barycentre and the centre of the Earth.
        dl_ += 6.45 * std::sin(D) - 0.42 * std::sin(D - A) + 0.18 * std::sin(D + A) + 0.17 * std::sin(D - M3_) -
               0.06 * std::sin(D + M3_);
        dr_ += 30.76 * std::cos(D) - 3.06 * std::cos(D - A) + 0.85 * std::cos(D + A) - 0.58 * std::cos(D + M3_) +
               0.57 * std::cos(D - M3_);
        db_ += 0.576 * std::sin(U);

        // Long-period perturbations.
        dl_ += 6.40 * std::sin(kTwoPi * (0.6983 + 0.0561 * T)) + 1.87 * std::sin(kTwoPi * (0.5764 + 0.4174 * T)) +
               0.27 * std::sin(kTwoPi * (0.4189 + 0.3306 * T)) + 0.20 * std::sin(kTwoPi * (0.3581 + 2.4814 * T));

        const double l = kTwoPi * Frac(0.7859453 + M3_ / kTwoPi + ((6191.2 + 1.1 * T) * T + dl_) / 1296000.0);
        const double b = db_ / kArcsecondsPerRadian;
        const double dist = 1.0001398 - 0.0000007 * T + dr_ * 1e-6;
        return EkPolar(l, b, dist);
    }

private:
    double& c3(int i) { return c3_[i + 1]; }
    double& s3(int i) { return s3_[i + 1]; }
    double& c(int i) { return c_[i + 8]; }
    double& s(int i) { return s_[i + 8]; }

    double T_;
    double M3_;
    double c3_[9] = {};
    double s3_[9] = {};
    double c_[9] = {};
    double s_[9] = {};
    double u_ = 0.0, v_ = 0.0;
    double dl_ = 0.0, dr_ = 0.0, db_ = 0.0;
};

// ---- Equinoxes and solstices: J. Meeus, "Astronomical Algorithms" (2nd ed.), chapter 27.

// Table 27.A (years -1000 to +1000): JDE0 polynomial in y = year / 1000.
constexpr double kMeanEventBefore1000[4][5] = {
    {1721139.29189, 365242.13740, +0.06134, +0.00111, -0.00071},  // March equinox
    {1721233.25401, 365241.72562, -0.05323, +0.00907, +0.00025},  // June solstice
    {1721325.70455, 365242.49558, -0.11677, -0.00297, +0.00074},  // September equinox
    {1721414.39987, 365242.88257, -0.00769, -0.00933, -0.00006},  // December solstice
};

// Table 27.B (years +1000 to +3000): JDE0 polynomial in y = (year - 2000) / 1000.
constexpr double kMeanEventFrom1000[4][5] = {
    {2451623.80984, 365242.37404, +0.05169, -0.00411, -0.00057},  // March equinox
    {2451716.56767, 365241.62603, +0.00325, +0.00888, -0.00030},  // June solstice
    {2451810.21715, 365242.01767, -0.11575, +0.00337, +0.00078},  // September equinox
    {2451900.05952, 365242.74049, -0.06223, -0.00823, +0.00032},  // December solstice
};

// Table 27.C: periodic terms A cos(B + C T), B and C in degrees.
constexpr double kPeriodicTerms[24][3] = {
    {485, 324.96, 1934.136},  {203, 337.23, 32964.467}, {199, 342.08, 20.186},    {182, 27.85, 445267.112},
    {156, 73.14, 45036.886},  {136, 171.52, 22518.443}, {77, 222.54, 65928.934},  {74, 296.72, 3034.906},
    {70, 243.58, 9037.513},   {58, 119.81, 33718.147},  {52, 297.17, 150.678},    {50, 21.02, 2281.226},
    {45, 247.54, 29929.562},  {44, 325.15, 31555.956},  {29, 60.93, 4443.417},    {18, 155.12, 67555.328},
    {17, 288.79, 4562.452},   {16, 198.04, 62894.029},  {14, 199.76, 31436.921},  {12, 95.39, 14577.848},
    {12, 287.11, 31931.756},  {12, 320.81, 34777.259},  {9, 227.73, 1222.114},    {8, 15.45, 16859.074},
};

// Swaps the points [from, to) end for end (each point is a latitude, longitude pair).
void ReversePoints(double* points, int from, int to) {
    for (int i = from, j = to - 1; i < j; ++i, --j) {
        std::swap(points[2 * i], points[2 * j]);
        std::swap(points[2 * i + 1], points[2 * j + 1]);
    }
}

}  // namespace

Vector3D EkSun::GetEclipticPosition(double T, bool highPrecision) {
    if (!highPrecision) return GetEclipticPositionLowPrecision(T);
    Sun200 series(T);
    return Vector3D(series.Evaluate());
}

// Short series (Montenbruck and Pfleger, MiniSun).
Vector3D EkSun::GetEclipticPositionLowPrecision(double T) {
    const double M = kTwoPi * Frac(0.993133 + 99.997361 * T);
    const double l =
        kTwoPi * Frac(0.7859453 + M / kTwoPi + (6893.0 * std::sin(M) + 72.0 * std::sin(2.0 * M) + 6191.2 * T) / 1296000.0);
    return Vector3D(EkPolar(l, 0.0, 1.0001398 - 0.0000007 * T));
}

double EkSun::CalculateSinPi(double distance) {
    return 0.00004263451510385646 / distance;  // 8.794 arcseconds at 1 AU
}

double EkSun::CalculateSemidiameterAtUnitDistance(double, double distance) {
    return 0.2665638888888889 / distance;  // 959.63 arcseconds at 1 AU
}

void EkSun::EquinoxSolstice(int kind, EkDateTime* dateTime, double year) {
    // The mean-event polynomials serve the years -2000 to 6000 (and NaN serves none).
    const bool served = year >= static_cast<double>(timescales::kFirstServedYear) &&
                        year < static_cast<double>(timescales::kLastServedYear + 1);
    if (kind < 0 || kind > 3 || !served) {
        dateTime->year_ = -1;
        dateTime->month_ = -1;
        dateTime->day_ = -1;
        return;
    }
    const double Y = std::floor(year);
    const double* c;
    double y;
    if (Y >= 1000.0) {
        c = kMeanEventFrom1000[kind];
        y = (Y - 2000.0) / 1000.0;
    } else {
        c = kMeanEventBefore1000[kind];
        y = Y / 1000.0;
    }
    const double jde0 = c[0] + y * (c[1] + y * (c[2] + y * (c[3] + y * c[4])));
    const double T = (jde0 - 2451545.0) / 36525.0;
    const double W = (35999.373 * T - 2.47) * kDegreesToRadians;
    const double dLambda = 1.0 + 0.0334 * std::cos(W) + 0.0007 * std::cos(2.0 * W);
    double S = 0.0;
    for (const auto& term : kPeriodicTerms) S += term[0] * std::cos((term[1] + term[2] * T) * kDegreesToRadians);
    // The mean event with its periodic terms is within a minute or so of the true instant; the
    // sun's apparent longitude from the Earth's series then finds it to a few seconds.
    const double jde = earth_series::InstantOfApparentLongitude(90.0 * kind, jde0 + 0.00001 * S / dLambda);
    dateTime->FromJulianDay(timescales::UniversalJulianDay(jde));
}

void EkSun::CalculateTerminator(double* points, int n, double altitude) {
    if (points == nullptr || n <= 0) return;
    const double h0 = altitude == 0.0 ? -0.013962634015954637 : altitude * kDegreesToRadians;
    const double delta = equatorial_[theta];
    // Longitude of the sub-solar point: minus the Greenwich hour angle.
    const double subSolar = -Modulo2Pi(hour_angle_ - observer_.longitude_ * kDegreesToRadians);
    const double cd = std::cos(delta), sd = std::sin(delta);
    const double ch = std::cos(h0), sh = std::sin(h0);

    // Bearings descend from 90 degrees through a full turn, evenly spaced.
    const double step = 360.0 / n;
    for (int k = 0; k < n; ++k) {
        double a = 90.0 - k * step;
        if (a <= 0.0) a += 360.0;
        const double ar = a * kDegreesToRadians;
        const double lat = std::asin(cd * ch * std::sin(ar) + sd * sh);
        const double num = std::cos(ar) * ch;
        const double den = cd * sh - std::sin(ar) * sd * ch;
        const double dl = (num == 0.0 && den == 0.0) ? 0.0 : std::atan2(num, den);
        double lon = Modulo2Pi(subSolar + dl) * kRadiansToDegrees;
        if (lon > 180.0) lon -= 360.0;
        points[2 * k] = lat * kRadiansToDegrees;
        points[2 * k + 1] = lon;
    }

    auto lon = [points](int i) { return points[2 * i + 1]; };

    // Start the outline where the longitudes turn negative.
    int start = -1;
    if (lon(0) < 0.0) {
        int i = 0;
        while (i < n && lon(i) < 0.0) ++i;
        while (i < n && lon(i) > 0.0) ++i;
        if (i < n) start = i;
    } else {
        for (int i = 0; i < n; ++i) {
            if (lon(i) < 0.0) {
                start = i;
                break;
            }
        }
    }
    if (start > 0) {
        ReversePoints(points, 0, start);
        ReversePoints(points, start, n);
        ReversePoints(points, 0, n);
    }

    // Run eastwards.
    if (n >= 2 && lon(0) > lon(1)) {
        if (lon(0) > 0.0) {
            ReversePoints(points, 0, n);
        } else {
            int v = n;
            for (int i = 0; i < n; ++i) {
                if (lon(i) > 0.0) {
                    v = i;
                    break;
                }
            }
            ReversePoints(points, 0, v);
            ReversePoints(points, v, n);
        }
    }
}

}  // namespace ephemeris
