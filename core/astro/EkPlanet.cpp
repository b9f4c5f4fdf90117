#include "core/astro/EkPlanet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/astro/EkDateTime.h"
#include "core/astro/EkMath.h"

namespace ephemeris {

namespace {

// Turns the arcminutes of the refraction formulas into degrees for standard air.
constexpr double kRefractionScale = 0.01642596030436377;

// Refraction formula constants, held in single precision.
constexpr double kF(float v) { return static_cast<double>(v); }

double SinDeg(double d) { return std::sin(d * kDegreesToRadians); }
double CosDeg(double d) { return std::cos(d * kDegreesToRadians); }
double TanDeg(double d) { return std::tan(d * kDegreesToRadians); }

// Sines of the fixed event altitudes, by search kind.
constexpr double kSinMinus6 = -0.10452846326765347;
constexpr double kSinMinus12 = -0.20791169081775934;
constexpr double kSinMinus18 = -0.3090169943749474;
constexpr double kSinPlus6 = 0.10452846326765347;
constexpr double kSinMinus4 = -0.0697564737441253;

// An undefined search kind is a programming error; stop in every build, not only with asserts on.
[[noreturn]] void UndefinedSearchKind(int kind) {
    std::fprintf(stderr, "ek_planet: FindEvents: Assertion `false' failed (undefined search kind %d)\n", kind);
    std::fflush(stderr);
    std::abort();
}

}  // namespace

EkPlanet::EkPlanet(const EkPosition& observer) : observer_(observer), refraction_scale_(kRefractionScale) {}

// ---- Position chain --------------------------------------------------------------------------

double EkPlanet::MeanObliquity(double T) {
    return (23.43929111 - T * (46.815 + T * (0.00059 - 0.001813 * T)) / 3600.0) * kDegreesToRadians;
}

Matrix3D EkPlanet::EclipticToEquatorialMatrix(double T) {
    obliquity_ = MeanObliquity(T);
    return Matrix3D::R_x(-obliquity_);
}

// Nutation in longitude and obliquity from the main terms (Montenbruck and Pfleger, Astronomy on
// the Personal Computer, NutMatrix), and the rotation from mean to true equator of date.
Matrix3D EkPlanet::NutationMatrix(double T) {
    const double ls = kTwoPi * Frac(0.993133 + 99.997306 * T);
    const double D = kTwoPi * Frac(0.827362 + 1236.853087 * T);
    const double F = kTwoPi * Frac(0.259089 + 1342.227826 * T);
    const double N = kTwoPi * Frac(0.347346 - 5.372447 * T);
    nutation_longitude_ = (-17.200 * std::sin(N) - 1.319 * std::sin(2.0 * (F - D + N)) -
                           0.227 * std::sin(2.0 * (F + N)) + 0.206 * std::sin(2.0 * N) + 0.143 * std::sin(ls)) /
                          kArcsecondsPerRadian;
    nutation_obliquity_ = (+9.203 * std::cos(N) + 0.574 * std::cos(2.0 * (F - D + N)) +
                           0.098 * std::cos(2.0 * (F + N)) - 0.090 * std::cos(2.0 * N)) /
                          kArcsecondsPerRadian;
    const double eps = 0.4090928 - 0.00022696 * T;
    return Matrix3D::R_x(-eps - nutation_obliquity_) * Matrix3D::R_z(-nutation_longitude_) * Matrix3D::R_x(eps);
}

Vector3D EkPlanet::GetEquatorialPosition(double mjd, double deltaT, bool highPrecision) {
    const double T = (mjd + deltaT - kMjdJ2000) / kDaysPerJulianCentury;
    ecliptic_ = GetEclipticPosition(T, highPrecision);
    equatorial_ = EclipticToEquatorialMatrix(T) * ecliptic_;
    return NutationMatrix(T) * equatorial_;
}

double EkPlanet::CalculateApparentSiderealTime(double mjd) {
    return EkDateTime::SiderealTimeAtGreenwich(mjd) +
           nutation_longitude_ * std::cos(obliquity_ + nutation_obliquity_) * kRadiansToHours;
}

void EkPlanet::EquatorialToTopocentricCoordinates(double apparentSiderealTime, Vector3D* equatorial,
                                                  double* hourAngle, double* declination, double* semidiameter) {
    const double alpha = (*equatorial)[phi];
    const double delta = (*equatorial)[theta];
    const double dist = (*equatorial)[r];
    hour_angle_ =
        Modulo2Pi(apparentSiderealTime * kHoursToRadians + observer_.longitude_ * kDegreesToRadians - alpha);
    const double s = CalculateSinPi(dist);
    const double cd = std::cos(delta);
    const double vx = cd * std::cos(hour_angle_) - observer_.rho_cos_phi_ * s;
    const double vy = cd * std::sin(hour_angle_);
    const double vz = std::sin(delta) - observer_.rho_sin_phi_ * s;
    const double q = std::sqrt(vx * vx + vy * vy + vz * vz);
    *hourAngle = std::atan2(vy, vx);
    *declination = std::asin(vz / q);
    *semidiameter = CalculateSemidiameterAtUnitDistance(s, dist) / q;
}

EkPolar EkPlanet::TopocentricToHorizontalCoordinates(double hourAngle, double declination, double distance) {
    const double lat = observer_.latitude_ * kDegreesToRadians;
    const double az = std::atan2(std::sin(hourAngle),
                                 std::cos(hourAngle) * std::sin(lat) - std::tan(declination) * std::cos(lat));
    const double el = std::asin(std::sin(lat) * std::sin(declination) +
                                std::cos(hourAngle) * std::cos(declination) * std::cos(lat));
    return EkPolar(az * kRadiansToDegrees + 180.0, el * kRadiansToDegrees, distance);
}

double EkPlanet::CalculateEclipticEquatorialAndHorizontalPositions(double mjd, double deltaT, bool highPrecision) {
    equatorial_ = GetEquatorialPosition(mjd, deltaT, highPrecision);
    const double gast = CalculateApparentSiderealTime(mjd);
    double ht = 0.0, dt = 0.0, sd = 0.0;
    EquatorialToTopocentricCoordinates(gast, &equatorial_, &ht, &dt, &sd);
    semidiameter_ = sd;
    horizontal_ = TopocentricToHorizontalCoordinates(ht, dt, equatorial_[r]);
    horizontal_.elevation_ = TrueToApparentElevation(horizontal_.elevation_, observer_.altitude_, observer_.height_);
    return horizontal_.elevation_;
}

// ---- Refraction and dip ----------------------------------------------------------------------

// Saemundsson's formula for a true elevation (Meeus, chapter 16), tapered to 0 below -3.54 degrees.
double EkPlanet::RefractionTrue(double h) {
    if (h > -3.54) {
        return refraction_scale_ * (kF(1.02f) / TanDeg(h + kF(10.3f) / (h + kF(5.11f))) + kF(0.0019279f));
    }
    if (h > -3.64) {
        // The formula's value at -3.54, in single precision.
        const double s = static_cast<double>(static_cast<float>(refraction_scale_ * 19.332295304324145));
        return (h + 3.64) * s / 0.1;
    }
    return 0.0;
}

// Bennett's formula for an apparent elevation; a polynomial below the horizon, tapered to 0
// below -3.21783 degrees.
double EkPlanet::RefractionApparent(double h, double) {
    if (h >= 0.0) {
        return refraction_scale_ * (1.0 / TanDeg(h + kF(7.31f) / (h + kF(4.4f))) + kF(0.0013515f));
    }
    if (h > -3.21783) {
        const double p = kF(34.341f) - kF(11.308f) * h + kF(8.052f) * h * h + kF(13.599f) * h * h * h +
                         kF(4.9746f) * std::pow(h, 4) + kF(0.7662f) * std::pow(h, 5) + kF(0.0444f) * std::pow(h, 6);
        return refraction_scale_ * p;
    }
    if (h > -3.31783) {
        // Straight down from the polynomial's value at -3.21783.
        return (h + 3.31783) * refraction_scale_ * kF(19.301155f) / 0.1;
    }
    return 0.0;
}

double EkPlanet::TrueToApparentElevation(double h, double, double) {
    return std::min(90.0, h + RefractionTrue(h));
}

double EkPlanet::ApparentToTrueElevation(double h, double, double height) {
    const double refraction = RefractionApparent(h, 0.0);
    const double rootHeight = height > 0.0 ? std::sqrt(height) : 0.0;
    if (h == 0.0) {
        const double dip = 0.035333333333333335 * rootHeight;  // 2.12' per square-root metre
        return -dip - refraction;
    }
    if (h < -0.029166666666666667 * rootHeight) return h;  // below the visible horizon: 1.75' sqrt(m)
    return h - refraction;
}

// ---- Frames ------------------------------------------------------------------------------------

double EkPlanet::ShadowRatio() const {
    return 1.0 / TanDeg(horizontal_.elevation_);
}

Vector3D EkPlanet::HorizontalToEquatorialPosition(double mjd, double deltaT, double azimuth, double elevation) {
    const double lat = observer_.latitude_ * kDegreesToRadians;
    const double a = azimuth * kDegreesToRadians;
    const double h = elevation * kDegreesToRadians;
    const double decl = std::asin(std::sin(h) * std::sin(lat) + std::cos(h) * std::cos(lat) * std::cos(a));
    const double H = std::atan2(-std::sin(a) * std::cos(h) / std::cos(decl),
                                (std::sin(h) - std::sin(lat) * std::sin(decl)) / (std::cos(lat) * std::cos(decl)));
    const double T = (mjd + deltaT - kMjdJ2000) / kDaysPerJulianCentury;
    EclipticToEquatorialMatrix(T);
    NutationMatrix(T);
    const double ra = Modulo2Pi(CalculateApparentSiderealTime(mjd) * kHoursToRadians +
                                observer_.longitude_ * kDegreesToRadians - H);
    return Vector3D(EkPolar(ra, decl, 1.0));
}

double EkPlanet::LocalHourAngle(double rightAscension, double mjd, double deltaT) {
    const double T = (mjd + deltaT - kMjdJ2000) / kDaysPerJulianCentury;
    EclipticToEquatorialMatrix(T);
    NutationMatrix(T);
    return Modulo2Pi(CalculateApparentSiderealTime(mjd) * kHoursToRadians +
                     observer_.longitude_ * kDegreesToRadians - rightAscension);
}

// ---- Searches ----------------------------------------------------------------------------------

double EkPlanet::GetGeoElevation(double s, double h) {
    double t = ApparentToTrueElevation(h, observer_.altitude_, observer_.height_);
    if (s > 0.0) t += std::asin(CosDeg(t) * observer_.rho_ * s) * kRadiansToDegrees;
    return t;
}

double EkPlanet::GetSinH(double h0, AltitudeType type, double distance) {
    const double s = CalculateSinPi(distance);
    double g = GetGeoElevation(s, h0);
    if (type == kUpperLimb) g -= (1.0 + s * SinDeg(g)) * CalculateSemidiameterAtUnitDistance(s, distance);
    return SinDeg(g);
}

double EkPlanet::SinAlt(double mjd0, double deltaT, double hour, double cosLatitude, double sinLatitude) {
    const double mjd = mjd0 + hour / 24.0;
    Vector3D eq = GetEquatorialPosition(mjd, deltaT, true);
    const double alpha = eq[phi];
    const double delta = eq[theta];
    const double tau = Modulo2Pi(CalculateApparentSiderealTime(mjd) * kHoursToRadians +
                                 observer_.longitude_ * kDegreesToRadians - alpha);
    return sinLatitude * std::sin(delta) + cosLatitude * std::cos(delta) * std::cos(tau);
}

// Rise and set by quadratic interpolation over two-hour windows (Montenbruck and Pfleger,
// Astronomy on the Personal Computer, SunSet).
void EkPlanet::FindEvents(SearchEvent kind, double mjd0, double deltaT, double* rise, double* set) {
    double sinh0 = 0.0;
    switch (static_cast<int>(kind)) {
        case kCivilTwilight: sinh0 = kSinMinus6; break;
        case kNauticalTwilight: sinh0 = kSinMinus12; break;
        case kAstronomicalTwilight: sinh0 = kSinMinus18; break;
        case kRiseSet: {
            Vector3D eq = GetEquatorialPosition(mjd0, deltaT, true);
            sinh0 = GetSinH(0.0, kUpperLimb, eq[r]);
            break;
        }
        case kGoldenHour: sinh0 = kSinPlus6; break;
        case kBlueHour: sinh0 = kSinMinus4; break;
        default: UndefinedSearchKind(static_cast<int>(kind));
    }

    const double lat = observer_.latitude_ * kDegreesToRadians;
    const double cphi = std::cos(lat);
    const double sphi = std::sin(lat);

    double yMinus = SinAlt(mjd0, deltaT, 0.0, cphi, sphi) - sinh0;
    const bool above = yMinus > 0.0;
    bool rises = false, sets = false;
    double utRise = 0.0, utSet = 0.0;

    for (double hour = 1.0; hour <= 23.0; hour += 2.0) {
        const double y0 = SinAlt(mjd0, deltaT, hour, cphi, sphi) - sinh0;
        const double yPlus = SinAlt(mjd0, deltaT, hour + 1.0, cphi, sphi) - sinh0;
        double xe = 0.0, ye = 0.0, root1 = 0.0, root2 = 0.0;
        int n = 0;
        QuadraticInterpolation(yMinus, y0, yPlus, &xe, &ye, &root1, &root2, &n);
        if (n == 1) {
            if (yMinus < 0.0) {
                utRise = hour + root1;
                rises = true;
            } else {
                utSet = hour + root1;
                sets = true;
            }
        } else if (n == 2) {
            if (ye < 0.0) {
                utRise = hour + root2;
                utSet = hour + root1;
            } else {
                utRise = hour + root1;
                utSet = hour + root2;
            }
            rises = sets = true;
        }
        if (rises && sets) break;
        yMinus = yPlus;
    }

    if (!rises && !sets) {
        *rise = *set = above ? kAlwaysAbove : kAlwaysBelow;
        return;
    }
    *rise = rises ? mjd0 + utRise / 24.0 : kNoEvent;
    *set = sets ? mjd0 + utSet / 24.0 : kNoEvent;
}

// Meridian transit (Meeus, Astronomical Algorithms, chapter 15): the first estimate comes from
// the right ascension of the day's start; each correction then takes the body's own right
// ascension at the estimate, until a step moves it by less than a second. The moon moves about
// half a degree in right ascension per hour, so one step alone leaves minutes.
double EkPlanet::FindTransit(double mjd0, double deltaT) {
    if (!std::isfinite(mjd0) || !std::isfinite(deltaT)) return kNoEvent;
    const Vector3D p0 = GetEquatorialPosition(mjd0, deltaT, true);  // its nutation serves the sidereal time
    const double lon = observer_.longitude_;
    const double theta0 = CalculateApparentSiderealTime(mjd0) * 15.0;
    double m = (p0[phi] * kRadiansToDegrees - lon - theta0) / 360.0;
    m -= std::floor(m);
    constexpr double kOneSecond = 1.0 / 86400.0;
    constexpr int kMaxSteps = 12;
    for (int step = 0; step < kMaxSteps; ++step) {
        const double mjd = mjd0 + m;
        const double hourAngle = LocalHourAngle(GetEquatorialPosition(mjd, deltaT, true)[phi], mjd, deltaT);
        // The hour angle grows by 360.985647 degrees per day less the body's own motion, which
        // the next step takes up.
        const double H = NormalizeAngle(hourAngle * kRadiansToDegrees);
        const double dm = -H / 360.985647;
        m += dm;
        if (std::fabs(dm) < kOneSecond) break;
    }
    return (m > 1.0 || !std::isfinite(m)) ? kNoEvent : mjd0 + m;
}

namespace {

// A body within a degree of the horizon (rising or setting, with the refraction and dip of the
// moment) still counts as above it for the azimuth searches.
constexpr double kAzimuthSearchHorizon = -1.0;

}  // namespace

double EkPlanet::AzimuthRoot(double azimuth, double mjd0, double deltaT, double sign) {
    const double lat = observer_.latitude_ * kDegreesToRadians;
    const double lonRad = observer_.longitude_ * kDegreesToRadians;
    const double A = azimuth * kDegreesToRadians;
    const double tanA = std::tan(A);
    const double k = tanA * std::sin(lat);
    double t = 12.0 - observer_.longitude_ / 15.0;
    for (int pass = 0; pass < 10; ++pass) {
        const double mjd = mjd0 + t / 24.0;
        Vector3D eq = GetEquatorialPosition(mjd, deltaT, false);
        const double alpha = eq[phi];
        const double delta = eq[theta];
        const double gast = CalculateApparentSiderealTime(mjd);
        const double g = tanA * std::tan(delta) * std::cos(lat);
        const double disc = 1.0 + k * k - g * g;
        double cosH;
        if (azimuth == 90.0 || azimuth == 270.0 || disc < 0.0) {
            cosH = std::clamp(g / k, -1.0, 1.0);
        } else {
            cosH = (k * g + sign * std::sqrt(disc)) / (1.0 + k * k);
        }
        const double H = std::acos(cosH) * kRadiansToDegrees;
        const double hc = Modulo2Pi(gast * kHoursToRadians + lonRad - alpha) * kRadiansToDegrees;
        double next = azimuth < 180.0 ? t - (hc + H) / 15.0 : t - (hc - H) / 15.0;
        if (!std::isfinite(next)) return std::nan("");
        next = std::fmod(next, 24.0);
        if (next < 0.0) next += 24.0;
        const bool converged = std::fabs(next - t) <= 0.005;
        t = next;
        if (converged) break;
    }
    return mjd0 + t / 24.0;
}

namespace {

// The root of the azimuth equation tried first: the one on the side of the sky the body culminates in.
double PreferredAzimuthRoot(double latitude, double azimuth) {
    const bool southern = azimuth > 90.0 && azimuth < 270.0;
    return ((latitude >= 0.0 && southern) || (latitude < 0.0 && !southern)) ? 1.0 : -1.0;
}

}  // namespace

// The two instants of a day at which the body's azimuth is A (the body crosses every vertical
// circle twice a day, once above and once below the horizon, or both above near the zenith):
// for each root of the azimuth equation the hour angle is improved with the body's position at
// the estimate until it moves by less than 18 s. The first root that really lies at the azimuth
// with the body above the horizon is the answer; kAlwaysBelow when neither does.
double EkPlanet::FindTimeAtAzimuth(double azimuth, double mjd0, double deltaT) {
    if (!std::isfinite(azimuth) || !std::isfinite(mjd0) || !std::isfinite(deltaT)) return kAlwaysBelow;
    const double preferred = PreferredAzimuthRoot(observer_.latitude_, azimuth);
    for (double sign : {preferred, -preferred}) {
        const double mjd = AzimuthRoot(azimuth, mjd0, deltaT, sign);
        if (!std::isfinite(mjd)) continue;
        double a = 0.0, e = 0.0;
        LowPrecisionHorizontal(mjd, deltaT, &a, &e);
        if (e >= kAzimuthSearchHorizon && std::fabs(AngleDifference(a, azimuth)) < 1.0) return mjd;
    }
    return kAlwaysBelow;
}

double EkPlanet::FindCrossingAtAzimuth(double azimuth, double mjd0, double deltaT) {
    if (!std::isfinite(azimuth) || !std::isfinite(mjd0) || !std::isfinite(deltaT)) return kAlwaysBelow;
    const double preferred = PreferredAzimuthRoot(observer_.latitude_, azimuth);
    double below = kAlwaysBelow;
    double last = kAlwaysBelow;
    for (double sign : {preferred, -preferred}) {
        const double mjd = AzimuthRoot(azimuth, mjd0, deltaT, sign);
        if (!std::isfinite(mjd)) continue;
        double a = 0.0, e = 0.0;
        LowPrecisionHorizontal(mjd, deltaT, &a, &e);
        if (last == kAlwaysBelow) last = mjd;
        if (std::fabs(AngleDifference(a, azimuth)) >= 1.0) continue;
        if (e >= kAzimuthSearchHorizon) return mjd;
        if (below == kAlwaysBelow) below = mjd;
    }
    if (below != kAlwaysBelow) return below;
    return last == kAlwaysBelow ? mjd0 : last;
}

void EkPlanet::LowPrecisionHorizontal(double mjd, double deltaT, double* azimuth, double* elevation) {
    CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT, false);
    *azimuth = horizontal_.azimuth_;
    *elevation = horizontal_.elevation_;
}

namespace {

// The most a body's azimuth can turn in a minute is its speed across the sky over the cosine of
// its elevation: the sky turns 0.2507 degree a minute, the moon adds its own motion (0.0104 at the
// most) and its parallax's turn (0.0045); 0.3 covers them all. The elevation changes no faster.
constexpr double kSkySpeedPerMinute = 0.3;
// The apparent elevation the scans see differs from the true one by the refraction (well under
// 2 degrees).
constexpr double kRefractionMargin = 2.0;

// The number of minutes after one at apparent elevation `elevation` over which the azimuth cannot
// turn by `margin` degrees or more.
int MinutesAzimuthStaysWithin(double margin, double elevation) {
    int k = static_cast<int>(std::min(1440.0, margin / kSkySpeedPerMinute));
    while (k > 0) {
        const double highest = std::fabs(elevation) + kRefractionMargin + kSkySpeedPerMinute * k;
        if (highest < 89.0 && k * kSkySpeedPerMinute <= margin * std::cos(highest * kDegreesToRadians)) break;
        k = k * 3 / 4;
    }
    return k;
}

}  // namespace

// The minutes whose azimuth lies within 0.25 degree of the azimuth are the only ones that decide;
// a minute further off tells how many minutes after it cannot come that close (the azimuth turns
// no faster than the sky over the cosine of the elevation), and those are passed over. The answer
// is the one of a look at every minute.
double EkPlanet::ScanTimeAtAzimuth(double azimuth, double mjd0, double deltaT, const StopRequest& stop) {
    constexpr double kWindow = 0.25;
    double bestElevation = -99.0;
    int bestMinute = -1;
    double bestDifference = 1000.0;
    bool inWindow = false;
    for (int i = 0; i < 1440; ++i) {
        if (stop && stop()) return -1.0;
        double a = 0.0, e = 0.0;
        LowPrecisionHorizontal(mjd0 + i / 1440.0, deltaT, &a, &e);
        const double d = std::fabs(AngleDifference(a, azimuth));
        if (d >= kWindow) i += MinutesAzimuthStaysWithin(d - kWindow, e);
        if (d < kWindow) {
            inWindow = true;
            const bool better = (bestElevation < 0.0 && e >= 0.0) ||
                                (bestElevation >= 0.0 && e >= 0.0 && d < bestDifference) ||
                                (bestElevation < 0.0 && e < 0.0 && d < bestDifference);
            if (better) {
                bestElevation = e;
                bestMinute = i;
                bestDifference = d;
            }
        } else if (inWindow) {
            if (bestElevation >= 0.0) break;
            inWindow = false;
        }
    }
    return bestMinute < 0 ? -1.0 : mjd0 + bestMinute / 1440.0;
}

double EkPlanet::FindTimeAtAzimuthElevation(double azimuth, double azimuthTolerance, double elevation,
                                            double elevationTolerance, double mjd0, double deltaT,
                                            const StopRequest& stop) {
    if (elevationTolerance == 0.0) elevationTolerance = 0.1;
    auto wrap360 = [](double v) {
        v = std::fmod(v, 360.0);
        return v < 0.0 ? v + 360.0 : v;
    };
    const double az1 = wrap360(azimuth - azimuthTolerance);
    const double az2 = wrap360(azimuth + azimuthTolerance);
    const double t1 = FindTimeAtAzimuth(az1, mjd0, deltaT);
    const double t2 = FindTimeAtAzimuth(az2, mjd0, deltaT);
    // No crossing above the horizon at a bracket azimuth counts as one below it.
    double a1 = 0.0, e1 = -90.0, a2 = 0.0, e2 = -90.0;
    if (t1 != kAlwaysBelow) LowPrecisionHorizontal(t1, deltaT, &a1, &e1);
    if (t2 != kAlwaysBelow) LowPrecisionHorizontal(t2, deltaT, &a2, &e2);

    if (e1 < 0.0 && e2 < 0.0 && std::fabs(observer_.latitude_) > 23.0) return kAlwaysBelow;

    double result = kAlwaysBelow;
    if (e1 >= 0.0 && e2 >= 0.0 && std::fabs(t1 - t2) * 24.0 < 6.0 && std::fabs(AngleDifference(a1, az1)) < 1.0 &&
        std::fabs(AngleDifference(a2, az2)) < 1.0) {
        const int first = static_cast<int>(std::floor((std::min(t1, t2) - mjd0) * 1440.0));
        const int last = static_cast<int>(std::ceil((std::max(t1, t2) - mjd0) * 1440.0));
        double bestDistance = 1e9;
        for (int i = first; i <= last; ++i) {
            if (stop && stop()) return kAlwaysBelow;
            const double mjd = mjd0 + i / 1440.0;
            double a = 0.0, e = 0.0;
            LowPrecisionHorizontal(mjd, deltaT, &a, &e);
            if (std::fabs(e - elevation) > elevationTolerance) continue;
            const double dist = AngularDistance(azimuth, elevation, a, e);
            if (dist < bestDistance) {
                bestDistance = dist;
                result = mjd;
            }
        }
        return result;
    }

    double bestDistance = 1e9;
    bool inRun = false;
    for (int i = 0; i < 1440; ++i) {
        if (stop && stop()) return kAlwaysBelow;
        const double mjd = mjd0 + i / 1440.0;
        double a = 0.0, e = 0.0;
        LowPrecisionHorizontal(mjd, deltaT, &a, &e);
        const bool qualifies = std::fabs(AngleDifference(a, azimuth)) <= azimuthTolerance &&
                               std::fabs(AngleDifference(e, elevation)) <= elevationTolerance;
        if (qualifies) {
            inRun = true;
            const double dist = AngularDistance(azimuth, elevation, a, e);
            if (dist < bestDistance) {
                bestDistance = dist;
                result = mjd;
            }
        } else if (inRun) {
            break;
        }
    }
    return result;
}

}  // namespace ephemeris
