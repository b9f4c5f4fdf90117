#include "core/astro/MoonEclipseCalculator.h"

#include <cmath>

#include "core/astro/EkDateTime.h"
#include "core/astro/EkMath.h"
#include "core/astro/EkMoon.h"

namespace ephemeris {

namespace {

constexpr double kNoMoonContact = -4.0;
constexpr double kNoMoonAltitude = -18.0;

enum Contact { kP1, kU1, kU2, kMid, kU3, kU4, kP4, kContactCount };

double contactMjd(const MoonEclipseElements& e, double t) {
    // UT with half a second added, as for solar eclipses: shown with seconds (truncated) the
    // contact is the nearest second, shown to the minute (rounded) it is the nearest minute.
    return std::floor(e.mjd - e.i1 / 24.0) + (e.i1 + t - (e.i2 - 0.5) / 3600.0) / 24.0 + 0.5 - 2400000.5;
}

// Whether the moon is above the visibility limit at t hours from t0, from the elements'
// own ephemeris polynomials.
bool aboveLimit(const MoonEclipseElements& e, double phi, double lambda, double t) {
    const double ra = e.i16 + (e.i17 + e.i18 * t) * t;
    const double dec = (e.i19 + (e.i20 + e.i21 * t) * t) * kDegreesToRadians;
    const double h = (15.0 * (e.i6 + (t - e.i2 / 3600.0) * 1.00273791) - ra) * kDegreesToRadians - lambda;
    double altitude = std::asin(std::sin(phi) * std::sin(dec) + std::cos(phi) * std::cos(dec) * std::cos(h));
    altitude -= std::asin(std::cos(altitude) * std::sin(e.i7 * kDegreesToRadians));
    return altitude * kRadiansToDegrees >= e.i8 - 0.5667;
}

}  // namespace

void MoonEclipseCalculator::CalculateTimes(const EkPosition& position, const MoonEclipseElements& e,
                                           MoonEclipseTimesResult* result) const {
    if (result == nullptr) return;
    const double phi = position.latitude_ * kDegreesToRadians;
    const double lambda = -position.longitude_ * kDegreesToRadians;

    const double times[kContactCount] = {e.p1, e.u1, e.u2, e.mid, e.u3, e.u4, e.p4};
    bool evaluated[kContactCount] = {true, e.i5 < 3.0, e.i5 < 2.0, true, e.i5 < 2.0, e.i5 < 3.0, true};

    bool anyVisible = false;
    for (int i = 0; i < kContactCount; ++i) {
        if (evaluated[i] && aboveLimit(e, phi, lambda, times[i])) anyVisible = true;
    }

    double* instants[kContactCount] = {&result->p1, &result->u1, &result->u2, &result->maximum,
                                       &result->u3, &result->u4, &result->p4};
    double* altitudes[kContactCount] = {&result->p1Altitude, &result->u1Altitude, &result->u2Altitude,
                                        &result->maximumAltitude, &result->u3Altitude, &result->u4Altitude,
                                        &result->p4Altitude};
    for (int i = 0; i < kContactCount; ++i) {
        *instants[i] = kNoMoonContact;
        *altitudes[i] = kNoMoonAltitude;
    }
    result->maximum = contactMjd(e, e.mid);
    result->penumbralMagnitude = e.i3;
    result->umbralMagnitude = e.i4;

    if (!anyVisible) {
        result->type = 0;
        return;
    }

    int32_t type = e.i5 == 1.0 ? 3 : (e.i5 == 2.0 ? 2 : 1);
    for (int i = 0; i < kContactCount; ++i) {
        if (evaluated[i]) *instants[i] = contactMjd(e, times[i]);
    }

    EkDateTime maximumDateTime;
    maximumDateTime.FromModifiedJulianDay(result->maximum);
    const double deltaT = maximumDateTime.DeltaT();
    EkMoon moon(position);
    for (int i = 0; i < kContactCount; ++i) {
        if (evaluated[i]) {
            *altitudes[i] = moon.CalculateEclipticEquatorialAndHorizontalPositions(*instants[i], deltaT, true);
        }
    }

    // What happens below the horizon does not count.
    if (type == 3 && result->u2Altitude < 0.0 && result->u3Altitude < 0.0) type = 2;
    if (type == 2 && result->u1Altitude < 0.0 && result->u4Altitude < 0.0) type = 1;
    if (type == 1 && result->p1Altitude < 0.0 && result->p4Altitude < 0.0) type = 0;
    result->type = type;
}

}  // namespace ephemeris
