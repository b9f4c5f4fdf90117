#include "core/astro/SunEclipseCalculator.h"

#include <cmath>

#include "core/astro/EkDateTime.h"
#include "core/astro/EkMath.h"
#include "core/astro/EkSun.h"

namespace ephemeris {

namespace {

constexpr double kNoContact = -4.0;
constexpr double kNoAltitude = -18.0;
constexpr int kMaxIterations = 50;
constexpr double kTolerance = 0.000001;  // hours

// Contact kinds: which shadow radius a circumstance needs.
enum Kind { kC1 = -2, kC2 = -1, kMax = 0, kC3 = 1, kC4 = 2 };

// sqrt and acos of values that are mathematically within range but can leave it by rounding
// when the observer stands at the edge of the penumbra or the umbra (a grazing contact).
double clampedSqrt(double x) { return std::sqrt(std::fmax(0.0, x)); }
double clampedAcos(double x) { return std::acos(std::fmin(1.0, std::fmax(-1.0, x))); }

struct Observer {
    double lambda;  // radians, positive to the west
    double rhoSinPhi;
    double rhoCosPhi;
};

// The geometry of the shadow relative to the observer at one instant.
struct Circumstances {
    double t = 0.0;  // hours from t0
    double u = 0.0, v = 0.0, a = 0.0, b = 0.0;
    double l1Prime = 0.0, l2Prime = 0.0;
    double n2 = 0.0;
};

Observer makeObserver(const EkPosition& position) {
    const double phi = position.latitude_ * kDegreesToRadians;
    const double height = position.altitude_ / 6378140.0;
    const double u = std::atan(0.99664719 * std::tan(phi));
    Observer observer;
    observer.lambda = -position.longitude_ * kDegreesToRadians;
    observer.rhoSinPhi = 0.99664719 * std::sin(u) + height * std::sin(phi);
    observer.rhoCosPhi = std::cos(u) + height * std::cos(phi);
    return observer;
}

Circumstances circumstancesAt(const SunEclipseElements& e, const Observer& o, double t, Kind kind) {
    Circumstances c;
    c.t = t;
    const double x = ((e.n3_x * t + e.n2_x) * t + e.n1_x) * t + e.n0_x;
    const double dx = (3.0 * e.n3_x * t + 2.0 * e.n2_x) * t + e.n1_x;
    const double y = ((e.n3_y * t + e.n2_y) * t + e.n1_y) * t + e.n0_y;
    const double dy = (3.0 * e.n3_y * t + 2.0 * e.n2_y) * t + e.n1_y;
    const double d = ((e.n2_d * t + e.n1_d) * t + e.n0_d) * kDegreesToRadians;
    const double dd = (2.0 * e.n2_d * t + e.n1_d) * kDegreesToRadians;
    double mu = (e.n2_u * t + e.n1_u) * t + e.n0_u;
    if (mu >= 360.0) mu -= 360.0;
    mu *= kDegreesToRadians;
    const double dmu = (2.0 * e.n2_u * t + e.n1_u) * kDegreesToRadians;

    const double h = mu - o.lambda - e.deltaT2 / 13713.44;
    const double sinH = std::sin(h);
    const double cosH = std::cos(h);
    const double sinD = std::sin(d);
    const double cosD = std::cos(d);
    const double xi = o.rhoCosPhi * sinH;
    const double eta = o.rhoSinPhi * cosD - o.rhoCosPhi * cosH * sinD;
    const double zeta = o.rhoSinPhi * sinD + o.rhoCosPhi * cosH * cosD;
    const double dxi = dmu * o.rhoCosPhi * cosH;
    const double deta = dmu * xi * sinD - zeta * dd;

    c.u = x - xi;
    c.v = y - eta;
    c.a = dx - dxi;
    c.b = dy - deta;
    if (kind == kC1 || kind == kMax || kind == kC4) {
        const double l1 = (e.n2_l1 * t + e.n1_l1) * t + e.n0_l1;
        c.l1Prime = l1 - zeta * e.tanf1;
    }
    if (kind == kC2 || kind == kMax || kind == kC3) {
        const double l2 = (e.n2_l2 * t + e.n1_l2) * t + e.n0_l2;
        c.l2Prime = l2 - zeta * e.tanf2;
    }
    c.n2 = c.a * c.a + c.b * c.b;
    return c;
}

// Refines a contact of the penumbra (L1') or the umbra (L2') from a first estimate.
double refineContact(const SunEclipseElements& e, const Observer& o, double t, Kind kind, double sign) {
    const bool umbral = (kind == kC2 || kind == kC3);
    for (int i = 0; i < kMaxIterations; ++i) {
        const Circumstances c = circumstancesAt(e, o, t, kind);
        const double radius = umbral ? c.l2Prime : c.l1Prime;
        const double n = std::sqrt(c.n2);
        const double s = (c.a * c.v - c.u * c.b) / n / radius;
        const double delta = (c.u * c.a + c.v * c.b) / c.n2 - sign * clampedSqrt(1.0 - s * s) * radius / n;
        t -= delta;
        if (std::fabs(delta) <= kTolerance) break;
    }
    return t;
}

double contactMjd(const SunEclipseElements& e, double t) {
    return std::floor(e.mjd - e.t0 / 24.0) + (e.t0 + t - (e.deltaT - 0.5) / 3600.0) / 24.0 + 0.5 - 2400000.5;
}

}  // namespace

void SunEclipseCalculator::CalculateTimes(const EkPosition& position, const SunEclipseElements& e,
                                          SunEclipseTimesResult* result) const {
    if (result == nullptr) return;
    const Observer o = makeObserver(position);

    // Maximum: the instant at which the observer is closest to the shadow axis.
    Circumstances max = circumstancesAt(e, o, 0.0, kMax);
    for (int i = 0; i < kMaxIterations; ++i) {
        const double delta = (max.u * max.a + max.v * max.b) / max.n2;
        max = circumstancesAt(e, o, max.t - delta, kMax);
        if (std::fabs(delta) <= kTolerance) break;
    }
    const double m = std::sqrt(max.u * max.u + max.v * max.v);
    double magnitude = (max.l1Prime - m) / (max.l1Prime + max.l2Prime);
    const double ratio = (max.l1Prime - max.l2Prime) / (max.l1Prime + max.l2Prime);

    result->maximum = contactMjd(e, max.t);
    result->c1 = result->c2 = result->c3 = result->c4 = kNoContact;
    result->c1Altitude = result->c2Altitude = result->maximumAltitude = result->c3Altitude =
        result->c4Altitude = kNoAltitude;

    if (!(magnitude > 0.0)) {
        result->type = 0;
        result->magnitude = magnitude;
        result->obscuration = 0.0;
        return;
    }

    // First and last contact with the penumbra.
    const double n = std::sqrt(max.n2);
    double s = (max.a * max.v - max.u * max.b) / n / max.l1Prime;
    double tau = clampedSqrt(1.0 - s * s) * max.l1Prime / n;
    const double tC1 = refineContact(e, o, max.t - tau, kC1, -1.0);
    const double tC4 = refineContact(e, o, max.t + tau, kC4, 1.0);

    int32_t type = 1;
    double tC2 = 0.0;
    double tC3 = 0.0;
    if (m < std::fabs(max.l2Prime)) {
        // Central: the observer enters the umbra (total) or the antumbra (annular).
        type = max.l2Prime < 0.0 ? 3 : 2;
        s = (max.a * max.v - max.u * max.b) / n / max.l2Prime;
        tau = clampedSqrt(1.0 - s * s) * max.l2Prime / n;
        const double flip = max.l2Prime < 0.0 ? -1.0 : 1.0;
        tC2 = refineContact(e, o, max.t - flip * tau, kC2, -flip);
        tC3 = refineContact(e, o, max.t + flip * tau, kC3, flip);
        magnitude = ratio;
    }

    // Obscuration at maximum, from the type before any change for the horizon.
    double obscuration;
    if (magnitude <= 0.0) {
        obscuration = 0.0;
    } else if (magnitude >= 1.0) {
        obscuration = 1.0;
    } else if (type == 2) {
        obscuration = ratio * ratio;
    } else {
        const double l1 = max.l1Prime;
        const double l2 = max.l2Prime;
        const double c = clampedAcos((l1 * l1 + l2 * l2 - 2.0 * m * m) / (l1 * l1 - l2 * l2));
        const double b = clampedAcos((l1 * l2 + m * m) / m / (l1 + l2));
        obscuration = (ratio * ratio * (kPi - b - c) + b - ratio * std::sin(c)) / kPi;
    }
    obscuration = std::floor(obscuration * 1000.0 + 0.5) / 1000.0;

    result->c1 = contactMjd(e, tC1);
    result->c4 = contactMjd(e, tC4);
    if (type >= 2) {
        result->c2 = contactMjd(e, tC2);
        result->c3 = contactMjd(e, tC3);
    }

    // The sun's apparent altitude at each contact.
    EkDateTime c1DateTime;
    c1DateTime.FromModifiedJulianDay(result->c1);
    const double deltaT = c1DateTime.DeltaT();
    EkSun sun(position);
    auto altitudeAt = [&](double mjd) {
        return mjd == kNoContact ? kNoAltitude
                                 : sun.CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT, true);
    };
    result->c1Altitude = altitudeAt(result->c1);
    result->c2Altitude = altitudeAt(result->c2);
    result->maximumAltitude = altitudeAt(result->maximum);
    result->c3Altitude = altitudeAt(result->c3);
    result->c4Altitude = altitudeAt(result->c4);

    // The type as seen: what happens below the horizon does not count.
    const bool c1Up = result->c1Altitude >= 0.0;
    const bool c2Up = result->c2Altitude >= 0.0;
    const bool maxUp = result->maximumAltitude >= 0.0;
    const bool c3Up = result->c3Altitude >= 0.0;
    const bool c4Up = result->c4Altitude >= 0.0;
    if (type >= 2) {
        const bool onlyC1 = c1Up && !c2Up && !maxUp && !c3Up && !c4Up;
        const bool onlyC4 = c4Up && !c1Up && !c2Up && !maxUp && !c3Up;
        if (onlyC1 || onlyC4) {
            type = 1;
        } else if (!c1Up && !c2Up && !maxUp && !c3Up && !c4Up) {
            type = 0;
        }
    } else if (!c1Up && !maxUp && !c4Up) {
        type = 0;
    }

    result->type = type;
    result->magnitude = magnitude;
    result->obscuration = obscuration;
}

}  // namespace ephemeris
