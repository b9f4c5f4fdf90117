#pragma once
// Local circumstances of a lunar eclipse from its tabulated contact times and the moon's
// ephemeris polynomials: which contacts the observer sees, the moon's altitude at each, and the
// type of the eclipse as seen from the place.
#include <cstdint>

#include "core/astro/EkPosition.h"

namespace ephemeris {

// The elements of one lunar eclipse, as stored with the eclipse records (the field names are
// those of the records; times in hours from t0, dynamical time).
struct MoonEclipseElements {
    double mjd = 0.0;  // a Julian Date (not an MJD) of the eclipse day
    double i1 = 0.0;   // t0, reference hour (dynamical time)
    double i2 = 0.0;   // delta T, seconds
    double i3 = 0.0;   // penumbral magnitude
    double i4 = 0.0;   // umbral magnitude
    double i5 = 0.0;   // eclipse type: 1 total, 2 partial, 3 penumbral
    double i6 = 0.0;   // Greenwich sidereal time at t0, hours
    double i7 = 0.0;   // the moon's horizontal parallax, degrees
    double i8 = 0.0;   // visibility limit term, degrees
    double p1 = 0.0;   // contacts P1, U1, U2, maximum, U3, U4, P4 in hours from t0
    double u1 = 0.0;
    double u2 = 0.0;
    double mid = 0.0;
    double u3 = 0.0;
    double u4 = 0.0;
    double p4 = 0.0;
    double i16 = 0.0, i17 = 0.0, i18 = 0.0;  // right ascension polynomial, degrees
    double i19 = 0.0, i20 = 0.0, i21 = 0.0;  // declination polynomial, degrees
};

// What one observer sees of a lunar eclipse. Instants are MJDs (UT, half a second added);
// altitudes are the moon's apparent elevation in degrees. A contact that does not occur or is
// not evaluated has the instant -4 and the altitude -18. The last four values are not computed
// here: the planner writes the shadow's position and size into them.
struct MoonEclipseTimesResult {
    double p1 = 0.0;
    double p1Altitude = 0.0;
    double u1 = 0.0;
    double u1Altitude = 0.0;
    double u2 = 0.0;
    double u2Altitude = 0.0;
    double maximum = 0.0;
    double maximumAltitude = 0.0;
    double u3 = 0.0;
    double u3Altitude = 0.0;
    double u4 = 0.0;
    double u4Altitude = 0.0;
    double p4 = 0.0;
    double p4Altitude = 0.0;
    int32_t type = 0;  // 0 not visible, 1 penumbral, 2 partial, 3 total
    double penumbralMagnitude = 0.0;
    double umbralMagnitude = 0.0;
    double shadowAzimuth = 0.0;
    double shadowElevation = 0.0;
    double umbraRadius = 0.0;
    double penumbraRadius = 0.0;
};

class MoonEclipseCalculator {
public:
    MoonEclipseCalculator() = default;

    // Fills the contacts, altitudes, type and magnitudes of the result for the observer; the
    // shadow fields are left as they are.
    void CalculateTimes(const EkPosition& observer, const MoonEclipseElements& elements,
                        MoonEclipseTimesResult* result) const;
};

}  // namespace ephemeris
