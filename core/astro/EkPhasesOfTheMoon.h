#pragma once
// Instants of the four principal phases of the moon from periodic series. The series give
// Julian Ephemeris Days (dynamical time); the searches answer UT Julian Days, delta T taken off.
#include <vector>

#include "core/astro/EkDateTime.h"
#include "core/astro/EkMoonPhaseWithDate.h"
#include "core/astro/MoonPhase.h"

namespace ephemeris {

class EkPhasesOfTheMoon {
public:
    EkPhasesOfTheMoon() = default;

    // For a principal phase (new moon to last quarter) writes the UT Julian Day of the
    // last such phase before the date, of the first at or after it, and of the one after that.
    // Returns false and writes nothing for any other phase type, or a date that is not finite or
    // lies outside the years -2000 to 6000.
    bool CalculatePhase(const EkDateTime& date, MoonPhaseType type, double* before,
                        double* atOrAfter, double* next) const;

    // Appends the principal phases at or after the date (normally eight, two of each type),
    // then sorts the list by date-time; nothing for a date CalculatePhase refuses.
    void CalculatePhasesForMonth(const EkDateTime& date, std::vector<EkMoonPhaseWithDate>& list) const;

    // JDE of the principal phase with lunation number k (k = 0 is the new moon of
    // 2000-01-06; quarters and the full moon at k + 0.25, 0.5, 0.75).
    static double JulianEphemerisDayOfPhase(double k, MoonPhaseType type);
};

}  // namespace ephemeris
