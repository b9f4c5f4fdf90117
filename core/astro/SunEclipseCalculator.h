#pragma once
// Local circumstances of a solar eclipse from its Besselian elements: the instants of the
// contacts and of the maximum, the sun's altitude at each, the type of the eclipse as seen from
// the place, its magnitude and obscuration.
#include <cstdint>

#include "core/astro/EkPosition.h"

namespace ephemeris {

// The Besselian elements of one solar eclipse, as stored with the eclipse records (the field
// names are those of the records; polynomials in t = hours from t0).
struct SunEclipseElements {
    double mjd = 0.0;     // a Julian Date (not an MJD) of the eclipse day, e.g. that of greatest eclipse
    double t0 = 0.0;      // reference hour, dynamical time
    double dummy1 = 0.0;  // not used
    double dummy2 = 0.0;  // not used
    double deltaT = 0.0;  // delta T in seconds, turns the contact times into UT
    double deltaT2 = 0.0; // delta T in seconds used in the observer's hour angle
    double n0_x = 0.0, n1_x = 0.0, n2_x = 0.0, n3_x = 0.0;  // x, Earth radii
    double n0_y = 0.0, n1_y = 0.0, n2_y = 0.0, n3_y = 0.0;  // y, Earth radii
    double n0_d = 0.0, n1_d = 0.0, n2_d = 0.0;              // d, degrees
    double n0_u = 0.0, n1_u = 0.0, n2_u = 0.0;              // mu, degrees
    double n0_l1 = 0.0, n1_l1 = 0.0, n2_l1 = 0.0;           // penumbral radius l1
    double n0_l2 = 0.0, n1_l2 = 0.0, n2_l2 = 0.0;           // umbral radius l2
    double tanf1 = 0.0;
    double tanf2 = 0.0;
};

// What one observer sees of a solar eclipse. Instants are MJDs (UT, half a second added so that
// truncating to whole seconds rounds); altitudes are the sun's apparent elevation in degrees.
// A contact that does not occur has the instant -4 and the altitude -18.
struct SunEclipseTimesResult {
    double c1 = 0.0;
    double c1Altitude = 0.0;
    double c2 = 0.0;
    double c2Altitude = 0.0;
    double maximum = 0.0;
    double maximumAltitude = 0.0;
    double c3 = 0.0;
    double c3Altitude = 0.0;
    double c4 = 0.0;
    double c4Altitude = 0.0;
    int32_t type = 0;  // 0 not visible, 1 partial, 2 annular, 3 total
    double magnitude = 0.0;
    double obscuration = 0.0;  // fraction of the sun's disc covered at maximum, three decimals
};

class SunEclipseCalculator {
public:
    SunEclipseCalculator() = default;

    // Fills the result for the observer (latitude, east longitude, altitude in metres).
    void CalculateTimes(const EkPosition& observer, const SunEclipseElements& elements,
                        SunEclipseTimesResult* result) const;
};

}  // namespace ephemeris
