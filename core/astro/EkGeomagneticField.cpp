#include "core/astro/EkGeomagneticField.h"

#include <cmath>

#include "core/astro/EkMagneticModel.h"
#include "core/astro/EkMath.h"

namespace ephemeris {

namespace {

// WGS84 ellipsoid and the model's reference radius, metres.
constexpr double kSemiMajorAxis = 6378137.0;
constexpr double kSemiMinorAxis = 6356752.3142;
constexpr double kReferenceRadius = 6371200.0;

}  // namespace

void EkGeomagneticField::Init() {
    constexpr int maxord = kMagneticModelDegree;
    for (int i = 0; i < kSize; ++i) {
        for (int j = 0; j < kSize; ++j) {
            p_[i][j] = c_[i][j] = cd_[i][j] = k_[i][j] = 0.0;
        }
        fn_[i] = fm_[i] = 0.0;
    }

    for (const EkMagneticCoefficient& row : kMagneticModelCoefficients) {
        const int n = row.n;
        const int m = row.m;
        if (n < 1 || n > maxord || m < 0 || m > n) continue;
        c_[m][n] = row.g;
        cd_[m][n] = row.dg;
        if (m != 0) {
            c_[n][m - 1] = row.h;
            cd_[n][m - 1] = row.dh;
        }
    }

    // Schmidt quasi-normalisation factors, held in p_[m][n] until the first
    // evaluation overwrites them with the Legendre terms.
    p_[0][0] = 1.0;
    for (int n = 1; n <= maxord; ++n) {
        p_[0][n] = p_[0][n - 1] * static_cast<double>(2 * n - 1) / static_cast<double>(n);
        double j = 2.0;
        for (int m = 0; m <= n; ++m) {
            k_[m][n] = static_cast<double>((n - 1) * (n - 1) - m * m) /
                       static_cast<double>((2 * n - 1) * (2 * n - 3));
            if (m > 0) {
                const double flnmj = static_cast<double>(n - m + 1) * j / static_cast<double>(n + m);
                p_[m][n] = p_[m - 1][n] * std::sqrt(flnmj);
                j = 1.0;
                c_[n][m - 1] *= p_[m][n];
                cd_[n][m - 1] *= p_[m][n];
            }
            c_[m][n] *= p_[m][n];
            cd_[m][n] *= p_[m][n];
        }
    }
    for (int n = 0; n < kSize; ++n) {
        fn_[n] = n + 1;
        fm_[n] = n;
    }
    k_[1][1] = 0.0;
}

void EkGeomagneticField::Calculate(const EkPosition& position, double decimalYear,
                                   double* declination, double* inclination,
                                   double* totalIntensity, double* gridVariation) {
    CalculateAt(position.latitude_, position.longitude_, position.altitude_, decimalYear,
                declination, inclination, totalIntensity, gridVariation);
}

void EkGeomagneticField::CalculateAt(double latitude, double longitude, double altitude,
                                     double decimalYear, double* declination,
                                     double* inclination, double* totalIntensity,
                                     double* gridVariation) {
    constexpr int maxord = kMagneticModelDegree;
    const double a2 = kSemiMajorAxis * kSemiMajorAxis;
    const double b2 = kSemiMinorAxis * kSemiMinorAxis;
    const double c2 = a2 - b2;
    const double a4 = a2 * a2;
    const double b4 = b2 * b2;
    const double c4 = a4 - b4;

    const double dt = decimalYear - kMagneticModelEpoch;
    const double rlon = longitude * kDegreesToRadians;
    const double rlat = latitude * kDegreesToRadians;
    const double srlon = std::sin(rlon);
    const double crlon = std::cos(rlon);
    const double srlat = std::sin(rlat);
    const double crlat = std::cos(rlat);
    const double srlat2 = srlat * srlat;
    const double crlat2 = crlat * crlat;

    // Geodetic to geocentric spherical coordinates: radius r, cosine and sine of
    // the geocentric colatitude (ct, st), and the rotation between the two frames.
    const double q = std::sqrt(a2 - c2 * srlat2);
    const double q1 = altitude * q;
    const double q2 = ((q1 + a2) / (q1 + b2)) * ((q1 + a2) / (q1 + b2));
    const double ct = srlat / std::sqrt(q2 * crlat2 + srlat2);
    const double st = std::sqrt(std::fmax(0.0, 1.0 - ct * ct));
    const double r2 = altitude * altitude + 2.0 * q1 + (a4 - c4 * srlat2) / (q * q);
    const double r = std::sqrt(r2);
    const double d = std::sqrt(a2 * crlat2 + b2 * srlat2);
    const double ca = (altitude + d) / r;
    const double sa = c2 * crlat * srlat / (r * d);

    double sp[kSize] = {};
    double cp[kSize] = {};
    sp[0] = 0.0;
    cp[0] = 1.0;
    sp[1] = srlon;
    cp[1] = crlon;
    for (int m = 2; m <= maxord; ++m) {
        sp[m] = sp[1] * cp[m - 1] + cp[1] * sp[m - 1];
        cp[m] = cp[1] * cp[m - 1] - sp[1] * sp[m - 1];
    }

    double dp[kSize][kSize] = {};
    double tc[kSize][kSize] = {};
    double pp[kSize] = {};
    pp[0] = 1.0;
    p_[0][0] = 1.0;

    const double aor = kReferenceRadius / r;
    double ar = aor * aor;
    double br = 0.0;
    double bt = 0.0;
    double bp = 0.0;
    double bpp = 0.0;

    for (int n = 1; n <= maxord; ++n) {
        ar *= aor;
        for (int m = 0; m <= n; ++m) {
            // Unnormalised associated Legendre functions and their derivatives.
            if (n == m) {
                p_[m][n] = st * p_[m - 1][n - 1];
                dp[m][n] = st * dp[m - 1][n - 1] + ct * p_[m - 1][n - 1];
            } else if (n == 1 && m == 0) {
                p_[m][n] = ct * p_[m][n - 1];
                dp[m][n] = ct * dp[m][n - 1] - st * p_[m][n - 1];
            } else {
                if (m > n - 2) {
                    p_[m][n - 2] = 0.0;
                    dp[m][n - 2] = 0.0;
                }
                p_[m][n] = ct * p_[m][n - 1] - k_[m][n] * p_[m][n - 2];
                dp[m][n] = ct * dp[m][n - 1] - st * p_[m][n - 1] - k_[m][n] * dp[m][n - 2];
            }

            // Coefficients at the date.
            tc[m][n] = c_[m][n] + dt * cd_[m][n];
            if (m != 0) tc[n][m - 1] = c_[n][m - 1] + dt * cd_[n][m - 1];

            const double par = ar * p_[m][n];
            double temp1;
            double temp2;
            if (m == 0) {
                temp1 = tc[m][n] * cp[m];
                temp2 = tc[m][n] * sp[m];
            } else {
                temp1 = tc[m][n] * cp[m] + tc[n][m - 1] * sp[m];
                temp2 = tc[m][n] * sp[m] - tc[n][m - 1] * cp[m];
            }
            bt -= ar * temp1 * dp[m][n];
            bp += fm_[m] * temp2 * par;
            br += fn_[n] * temp1 * par;

            // At a geographic pole the east component needs its own recursion.
            if (st == 0.0 && m == 1) {
                if (n == 1) {
                    pp[n] = pp[n - 1];
                } else {
                    pp[n] = ct * pp[n - 1] - k_[m][n] * pp[n - 2];
                }
                bpp += fm_[m] * temp2 * ar * pp[n];
            }
        }
    }
    if (st == 0.0) {
        bp = bpp;
    } else {
        bp /= st;
    }

    // Spherical to geodetic components: north, east, down.
    const double bx = -bt * ca - br * sa;
    const double by = bp;
    const double bz = bt * sa - br * ca;
    const double bh = std::sqrt(bx * bx + by * by);
    const double dec = std::atan2(by, bx) * kRadiansToDegrees;

    if (declination != nullptr) *declination = dec;
    if (inclination != nullptr) *inclination = std::atan2(bz, bh) * kRadiansToDegrees;
    if (totalIntensity != nullptr) *totalIntensity = std::sqrt(bh * bh + bz * bz);
    if (gridVariation != nullptr) {
        double gv = -999.0;
        if (std::fabs(latitude) >= 55.0) {
            if (latitude > 0.0 && longitude >= 0.0) gv = dec - longitude;
            if (latitude > 0.0 && longitude < 0.0) gv = dec + std::fabs(longitude);
            if (latitude < 0.0 && longitude >= 0.0) gv = dec + longitude;
            if (latitude < 0.0 && longitude < 0.0) gv = dec - std::fabs(longitude);
            if (gv > 180.0) gv -= 360.0;
            if (gv < -180.0) gv += 360.0;
        }
        *gridVariation = gv;
    }
}

double EkGeomagneticField::Declination(const EkPosition& position, const EkDateTime& dateTime) {
    Init();
    double declination = 0.0;
    Calculate(position, dateTime.DecimalYear(), &declination, nullptr, nullptr, nullptr);
    return declination;
}

}  // namespace ephemeris
