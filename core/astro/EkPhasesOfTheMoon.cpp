#include "core/astro/EkPhasesOfTheMoon.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/astro/EkMath.h"
#include "core/astro/EkTimeScales.h"

namespace ephemeris {
namespace {


// A periodic term of the phase instants: coefficient (days) · E^ePower · sin of
// (m·M + mp·M' + f·F + om·Omega).
struct PhaseTerm {
    double newMoon;
    double fullMoon;
    int ePower;
    int m, mp, f, om;
};

struct QuarterTerm {
    double coefficient;
    int ePower;
    int m, mp, f, om;
};

struct PlanetaryArgument {
    double coefficient;
    double base;   // degrees
    double rate;   // degrees per lunation
};

// J. Meeus, Astronomical Algorithms, chapter "Phases of the Moon" (chapter 47 of the first
// edition, 49 of the second): corrections of the new and the full moon, in the published order.
constexpr std::array<PhaseTerm, 25> kNewAndFullMoonTerms = {{
    {-0.40720, -0.40614, 0,  0, 1,  0, 0},
    { 0.17241,  0.17302, 1,  1, 0,  0, 0},
    { 0.01608,  0.01614, 0,  0, 2,  0, 0},
    { 0.01039,  0.01043, 0,  0, 0,  2, 0},
    { 0.00739,  0.00734, 1, -1, 1,  0, 0},
    {-0.00514, -0.00515, 1,  1, 1,  0, 0},
    { 0.00208,  0.00209, 2,  2, 0,  0, 0},
    {-0.00111, -0.00111, 0,  0, 1, -2, 0},
    {-0.00057, -0.00057, 0,  0, 1,  2, 0},
    { 0.00056,  0.00056, 1,  1, 2,  0, 0},
    {-0.00042, -0.00042, 0,  0, 3,  0, 0},
    { 0.00042,  0.00042, 1,  1, 0,  2, 0},
    { 0.00038,  0.00038, 1,  1, 0, -2, 0},
    {-0.00024, -0.00024, 1, -1, 2,  0, 0},
    {-0.00017, -0.00017, 0,  0, 0,  0, 1},
    {-0.00007, -0.00007, 0,  2, 1,  0, 0},
    { 0.00004,  0.00004, 0,  0, 2, -2, 0},
    { 0.00004,  0.00004, 0,  3, 0,  0, 0},
    { 0.00003,  0.00003, 0,  1, 1, -2, 0},
    { 0.00003,  0.00003, 0,  0, 2,  2, 0},
    {-0.00003, -0.00003, 0,  1, 1,  2, 0},
    { 0.00003,  0.00003, 0, -1, 1,  2, 0},
    {-0.00002, -0.00002, 0, -1, 1, -2, 0},
    {-0.00002, -0.00002, 0,  1, 3,  0, 0},
    { 0.00002,  0.00002, 0,  0, 4,  0, 0},
}};

// Same chapter: corrections of the first and the last quarter, in the published order.
constexpr std::array<QuarterTerm, 25> kQuarterTerms = {{
    {-0.62801, 0,  0, 1,  0, 0},
    { 0.17172, 1,  1, 0,  0, 0},
    {-0.01183, 1,  1, 1,  0, 0},
    { 0.00862, 0,  0, 2,  0, 0},
    { 0.00804, 0,  0, 0,  2, 0},
    { 0.00454, 1, -1, 1,  0, 0},
    { 0.00204, 2,  2, 0,  0, 0},
    {-0.00180, 0,  0, 1, -2, 0},
    {-0.00070, 0,  0, 1,  2, 0},
    {-0.00040, 0,  0, 3,  0, 0},
    {-0.00034, 1, -1, 2,  0, 0},
    { 0.00032, 1,  1, 0,  2, 0},
    { 0.00032, 1,  1, 0, -2, 0},
    {-0.00028, 2,  2, 1,  0, 0},
    { 0.00027, 1,  1, 2,  0, 0},
    {-0.00017, 0,  0, 0,  0, 1},
    {-0.00005, 0, -1, 1, -2, 0},
    { 0.00004, 0,  0, 2,  2, 0},
    {-0.00004, 0,  1, 1,  2, 0},
    { 0.00004, 0, -2, 1,  0, 0},
    { 0.00003, 0,  1, 1, -2, 0},
    { 0.00003, 0,  3, 0,  0, 0},
    { 0.00002, 0,  0, 2, -2, 0},
    { 0.00002, 0, -1, 1,  2, 0},
    {-0.00002, 0,  1, 3,  0, 0},
}};

// Same chapter: the additional corrections for all phases, arguments A1 to A14
// (A1 also has the term -0.009173·T², added below).
constexpr std::array<PlanetaryArgument, 14> kPlanetaryArguments = {{
    {0.000325, 299.77, 0.107408},
    {0.000165, 251.88, 0.016321},
    {0.000164, 251.83, 26.651886},
    {0.000126, 349.42, 36.412478},
    {0.000110, 84.66, 18.206239},
    {0.000062, 141.74, 53.303771},
    {0.000060, 207.14, 2.453732},
    {0.000056, 154.84, 7.306860},
    {0.000047, 34.52, 27.261239},
    {0.000042, 207.19, 0.121824},
    {0.000040, 291.34, 1.844379},
    {0.000037, 161.72, 24.198154},
    {0.000035, 239.56, 25.513099},
    {0.000023, 331.55, 3.592518},
}};

double EPower(double e, int power) {
    return power == 0 ? 1.0 : (power == 1 ? e : e * e);
}

bool IsPrincipal(MoonPhaseType type) {
    const int value = static_cast<int>(type);
    return value >= 0 && value <= 3;
}

}  // namespace

double EkPhasesOfTheMoon::JulianEphemerisDayOfPhase(double k, MoonPhaseType type) {
    const double T = k / 1236.85;
    const double T2 = T * T;
    const double T3 = T2 * T;
    const double T4 = T3 * T;

    double jde = 2451550.09765 + 29.530588853 * k + 0.0001337 * T2 - 0.00000015 * T3 +
                 0.00000000073 * T4;
    const double E = 1.0 - 0.002516 * T - 0.0000074 * T2;
    const double M = (2.5534 + 29.10535669 * k - 0.0000218 * T2 - 0.00000011 * T3) * kDegreesToRadians;
    const double Mp = (201.5643 + 385.81693528 * k + 0.0107438 * T2 + 0.00001239 * T3 -
                       0.000000058 * T4) * kDegreesToRadians;
    const double F = (160.7108 + 390.67050274 * k - 0.0016341 * T2 - 0.00000227 * T3 +
                      0.000000011 * T4) * kDegreesToRadians;
    const double Omega = (124.7746 - 1.5637558 * k + 0.0020691 * T2 + 0.00000215 * T3) * kDegreesToRadians;

    double correction = 0.0;
    if (type == MoonPhaseType::NewMoon || type == MoonPhaseType::FullMoon) {
        const bool full = type == MoonPhaseType::FullMoon;
        for (const PhaseTerm& t : kNewAndFullMoonTerms) {
            const double argument = t.m * M + t.mp * Mp + t.f * F + t.om * Omega;
            correction += (full ? t.fullMoon : t.newMoon) * EPower(E, t.ePower) * std::sin(argument);
        }
    } else {
        for (const QuarterTerm& t : kQuarterTerms) {
            const double argument = t.m * M + t.mp * Mp + t.f * F + t.om * Omega;
            correction += t.coefficient * EPower(E, t.ePower) * std::sin(argument);
        }
        const double W = 0.00306 - 0.00038 * E * std::cos(M) + 0.00026 * std::cos(Mp) -
                         0.00002 * std::cos(Mp - M) + 0.00002 * std::cos(Mp + M) +
                         0.00002 * std::cos(2.0 * F);
        correction += type == MoonPhaseType::FirstQuarter ? W : -W;
    }

    double planetary = 0.0;
    for (size_t i = 0; i < kPlanetaryArguments.size(); ++i) {
        const PlanetaryArgument& a = kPlanetaryArguments[i];
        double argument = a.base + a.rate * k;
        if (i == 0) argument -= 0.009173 * T2;
        planetary += a.coefficient * std::sin(argument * kDegreesToRadians);
    }
    return jde + correction + planetary;
}

bool EkPhasesOfTheMoon::CalculatePhase(const EkDateTime& date, MoonPhaseType type, double* before,
                                       double* atOrAfter, double* next) const {
    if (!IsPrincipal(type)) return false;
    // The series serve the served years only; the year field must agree with the instant (the
    // first k comes from it).
    if (!timescales::IsServedJulianDay(date.JulianDay()) || !timescales::IsServedYear(date.year_)) return false;

    // An instant that the date-time rounding (a few microseconds) puts just before the date
    // still counts as at the date: a date-time made from a phase's instant finds that phase.
    constexpr double kSameInstant = 1e-8;  // days, about 1 ms
    const double jd = date.JulianDay();
    const double k0 = std::floor((date.year_ + (date.month_ - 1) / 12.0 - 2000.0) * 12.3685);
    double k = k0 + static_cast<int>(type) / 4.0;

    bool haveBefore = false;
    bool haveAfter = false;
    double jdeBefore = 0.0;
    double jdeAfter = 0.0;
    double kAfter = k;
    // Each step moves toward the date; the loop ends once the date is bracketed, within a few
    // steps of the first k (a date whose month field is far outside 1 to 12 may need more).
    constexpr int kMaxSteps = 64;
    for (int step = 0; !(haveBefore && haveAfter); ++step) {
        if (step == kMaxSteps) return false;
        const double jde = timescales::UniversalJulianDay(JulianEphemerisDayOfPhase(k, type));
        if (jde >= jd - kSameInstant) {
            if (!haveAfter || jde < jdeAfter) {
                jdeAfter = jde;
                kAfter = k;
            }
            haveAfter = true;
            k -= 1.0;
        } else {
            if (!haveBefore || jde > jdeBefore) jdeBefore = jde;
            haveBefore = true;
            k += 1.0;
        }
    }
    if (before) *before = jdeBefore;
    if (atOrAfter) *atOrAfter = jdeAfter;
    if (next) *next = timescales::UniversalJulianDay(JulianEphemerisDayOfPhase(kAfter + 1.0, type));
    return true;
}

void EkPhasesOfTheMoon::CalculatePhasesForMonth(const EkDateTime& date,
                                                std::vector<EkMoonPhaseWithDate>& list) const {
    for (int p = 0; p <= 3; ++p) {
        const auto type = static_cast<MoonPhaseType>(p);
        double instants[3];
        if (!CalculatePhase(date, type, &instants[0], &instants[1], &instants[2])) continue;
        for (double jde : instants) {
            EkMoonPhaseWithDate phase;
            phase.moon_phase_type_ = type;
            phase.date_time_.FromJulianDay(jde);
            if (date <= phase.date_time_) list.push_back(phase);
        }
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const EkMoonPhaseWithDate& a, const EkMoonPhaseWithDate& b) {
                         return a.date_time_ < b.date_time_;
                     });
}

}  // namespace ephemeris
