// Term tables of the lunar theory used by EkBrownLunarPerturbation.
#pragma once

#include <array>

namespace ephemeris {

// One periodic term of the solar perturbations. The argument is p·l + q·l' + r·F + s·D;
// dlam and dS multiply the sine of the argument, gam1C and sinPi its cosine (arcseconds).
struct EkBrownSolarTerm {
    int p, q, r, s;
    double dlam, dS, gam1C, sinPi;
};

// One term of the solar perturbations in latitude (sine of the argument, arcseconds).
struct EkBrownLatitudeTerm {
    int p, q, r, s;
    double n;
};

// One planetary term of the longitude: amplitude · sin 2pi(phase + rate·T) (arcseconds).
struct EkBrownPlanetaryTerm {
    double amplitude, phase, rate;
};

extern const std::array<EkBrownSolarTerm, 104> kBrownSolarTerms;
extern const std::array<EkBrownLatitudeTerm, 10> kBrownLatitudeTerms;
extern const std::array<EkBrownPlanetaryTerm, 11> kBrownPlanetaryTerms;

}  // namespace ephemeris
