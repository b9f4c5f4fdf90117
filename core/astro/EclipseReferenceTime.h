#pragma once
// The reference instant of a stored eclipse: the hour t0 (dynamical time) of the eclipse day,
// turned into UT. The eclipse records keep a Julian Date of the eclipse day (not an MJD), t0
// in hours and delta T in seconds; the contact instants of the eclipse calculators are counted
// the same way.
#include <cmath>

#include "core/astro/EkDateTime.h"

namespace ephemeris {

// MJD (UT) of hour t0 of the eclipse day, half a second added so that a time truncated to the
// second rounds: floor(JD - t0/24) + (t0 - (dT - 0.5)/3600)/24 + 0.5 - 2400000.5.
inline double EclipseReferenceMjd(double julianDate, double t0Hours, double deltaTSeconds) {
    return std::floor(julianDate - t0Hours / 24.0) + (t0Hours - (deltaTSeconds - 0.5) / 3600.0) / 24.0 + 0.5 -
           kMjdOffset;
}

}  // namespace ephemeris
