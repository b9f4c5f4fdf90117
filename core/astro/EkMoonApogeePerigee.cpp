#include "core/astro/EkMoonApogeePerigee.h"

#include <array>
#include <cmath>

#include "core/astro/EkMath.h"
#include "core/astro/EkTimeScales.h"

namespace ephemeris {
namespace {

// A periodic term: (coefficient + perT·T) times the sine (time) or cosine (parallax) of
// d·D + m·M + f·F.
struct ApsisTerm {
    int d, m, f;
    double coefficient;
    double perT;
};

// J. Meeus, Astronomical Algorithms, chapter "Perigee and apogee of the Moon" (chapter 48 of
// the first edition, 50 of the second), table 48.A / 50.A, in the published order.

// Perigee, time (days).
constexpr std::array<ApsisTerm, 60> kPerigeeTimeTerms = {{
    { 2,  0,  0, -1.6769, 0.0},
    { 4,  0,  0,  0.4589, 0.0},
    { 6,  0,  0, -0.1856, 0.0},
    { 8,  0,  0,  0.0883, 0.0},
    { 2, -1,  0, -0.0773, 0.00019},
    { 0,  1,  0,  0.0502, -0.00013},
    {10,  0,  0, -0.0460, 0.0},
    { 4, -1,  0,  0.0422, -0.00011},
    { 6, -1,  0, -0.0256, 0.0},
    {12,  0,  0,  0.0253, 0.0},
    { 1,  0,  0,  0.0237, 0.0},
    { 8, -1,  0,  0.0162, 0.0},
    {14,  0,  0, -0.0145, 0.0},
    { 0,  0,  2,  0.0129, 0.0},
    { 3,  0,  0, -0.0112, 0.0},
    {10, -1,  0, -0.0104, 0.0},
    {16,  0,  0,  0.0086, 0.0},
    {12, -1,  0,  0.0069, 0.0},
    { 5,  0,  0,  0.0066, 0.0},
    { 2,  0,  2, -0.0053, 0.0},
    {18,  0,  0, -0.0052, 0.0},
    {14, -1,  0, -0.0046, 0.0},
    { 7,  0,  0, -0.0041, 0.0},
    { 2,  1,  0,  0.0040, 0.0},
    {20,  0,  0,  0.0032, 0.0},
    { 1,  1,  0, -0.0032, 0.0},
    {16, -1,  0,  0.0031, 0.0},
    { 4,  1,  0, -0.0029, 0.0},
    { 9,  0,  0,  0.0027, 0.0},
    { 4,  0,  2,  0.0027, 0.0},
    { 2, -2,  0, -0.0027, 0.0},
    { 4, -2,  0,  0.0024, 0.0},
    { 6, -2,  0, -0.0021, 0.0},
    {22,  0,  0, -0.0021, 0.0},
    {18, -1,  0, -0.0021, 0.0},
    { 6,  1,  0,  0.0019, 0.0},
    {11,  0,  0, -0.0018, 0.0},
    { 8,  1,  0, -0.0014, 0.0},
    { 4,  0, -2, -0.0014, 0.0},
    { 6,  0,  2, -0.0014, 0.0},
    { 3,  1,  0,  0.0014, 0.0},
    { 5,  1,  0, -0.0014, 0.0},
    {13,  0,  0,  0.0013, 0.0},
    {20, -1,  0,  0.0013, 0.0},
    { 3,  2,  0,  0.0011, 0.0},
    { 4, -2,  2, -0.0011, 0.0},
    { 1,  2,  0, -0.0010, 0.0},
    {22, -1,  0, -0.0009, 0.0},
    { 0,  0,  4, -0.0008, 0.0},
    { 6,  0, -2,  0.0008, 0.0},
    { 2,  1, -2,  0.0008, 0.0},
    { 0,  2,  0,  0.0007, 0.0},
    { 0, -1,  2,  0.0007, 0.0},
    { 2,  0,  4,  0.0007, 0.0},
    { 0, -2,  2, -0.0006, 0.0},
    { 2,  2, -2, -0.0006, 0.0},
    {24,  0,  0,  0.0006, 0.0},
    { 4,  0, -4,  0.0005, 0.0},
    { 2,  2,  0,  0.0005, 0.0},
    { 1, -1,  0, -0.0004, 0.0},
}};

// Apogee, time (days).
constexpr std::array<ApsisTerm, 32> kApogeeTimeTerms = {{
    { 2,  0,  0,  0.4392, 0.0},
    { 4,  0,  0,  0.0684, 0.0},
    { 0,  1,  0,  0.0456, -0.00011},
    { 2, -1,  0,  0.0426, -0.00011},
    { 0,  0,  2,  0.0212, 0.0},
    { 1,  0,  0, -0.0189, 0.0},
    { 6,  0,  0,  0.0144, 0.0},
    { 4, -1,  0,  0.0113, 0.0},
    { 2,  0,  2,  0.0047, 0.0},
    { 1,  1,  0,  0.0036, 0.0},
    { 8,  0,  0,  0.0035, 0.0},
    { 6, -1,  0,  0.0034, 0.0},
    { 2,  0, -2, -0.0034, 0.0},
    { 2, -2,  0,  0.0022, 0.0},
    { 3,  0,  0, -0.0017, 0.0},
    { 4,  0,  2,  0.0013, 0.0},
    { 8, -1,  0,  0.0011, 0.0},
    { 4, -2,  0,  0.0010, 0.0},
    {10,  0,  0,  0.0009, 0.0},
    { 3,  1,  0,  0.0007, 0.0},
    { 0,  2,  0,  0.0006, 0.0},
    { 2,  1,  0,  0.0005, 0.0},
    { 2,  2,  0,  0.0005, 0.0},
    { 6,  0,  2,  0.0004, 0.0},
    { 6, -2,  0,  0.0004, 0.0},
    {10, -1,  0,  0.0004, 0.0},
    { 5,  0,  0, -0.0004, 0.0},
    { 4,  0, -2, -0.0004, 0.0},
    { 0,  1,  2,  0.0003, 0.0},
    {12,  0,  0,  0.0003, 0.0},
    { 2, -1,  2,  0.0003, 0.0},
    { 1, -1,  0, -0.0003, 0.0},
}};

// Perigee, parallax (arcseconds), after the constant 3629.215.
constexpr std::array<ApsisTerm, 46> kPerigeeParallaxTerms = {{
    { 2,  0,  0, 63.224, 0.0},
    { 4,  0,  0, -6.990, 0.0},
    { 2, -1,  0,  2.834, -0.0071},
    { 6,  0,  0,  1.927, 0.0},
    { 1,  0,  0, -1.263, 0.0},
    { 8,  0,  0, -0.702, 0.0},
    { 0,  1,  0,  0.696, -0.0017},
    { 0,  0,  2, -0.690, 0.0},
    { 4, -1,  0, -0.629, 0.0016},
    { 2,  0, -2, -0.392, 0.0},
    {10,  0,  0,  0.297, 0.0},
    { 6, -1,  0,  0.260, 0.0},
    { 3,  0,  0,  0.201, 0.0},
    { 2,  1,  0, -0.161, 0.0},
    { 1,  1,  0,  0.157, 0.0},
    {12,  0,  0, -0.138, 0.0},
    { 8, -1,  0, -0.127, 0.0},
    { 2,  0,  2,  0.104, 0.0},
    { 2, -2,  0,  0.104, 0.0},
    { 5,  0,  0, -0.079, 0.0},
    {14,  0,  0,  0.068, 0.0},
    {10, -1,  0,  0.067, 0.0},
    { 4,  1,  0,  0.054, 0.0},
    {12, -1,  0, -0.038, 0.0},
    { 4, -2,  0, -0.038, 0.0},
    { 7,  0,  0,  0.037, 0.0},
    { 4,  0,  2, -0.037, 0.0},
    {16,  0,  0, -0.035, 0.0},
    { 3,  1,  0, -0.030, 0.0},
    { 1, -1,  0,  0.029, 0.0},
    { 6,  1,  0, -0.025, 0.0},
    { 0,  2,  0,  0.023, 0.0},
    {14, -1,  0,  0.023, 0.0},
    { 2,  2,  0, -0.023, 0.0},
    { 6, -2,  0,  0.022, 0.0},
    { 2, -1, -2, -0.021, 0.0},
    { 9,  0,  0, -0.020, 0.0},
    {18,  0,  0,  0.019, 0.0},
    { 6,  0,  2,  0.017, 0.0},
    { 0, -1,  2,  0.014, 0.0},
    {16, -1,  0, -0.014, 0.0},
    { 4,  0, -2,  0.013, 0.0},
    { 8,  1,  0,  0.012, 0.0},
    {11,  0,  0,  0.011, 0.0},
    { 5,  1,  0,  0.010, 0.0},
    {20,  0,  0, -0.010, 0.0},
}};

// Apogee, parallax (arcseconds), after the constant 3245.251.
constexpr std::array<ApsisTerm, 17> kApogeeParallaxTerms = {{
    { 2,  0,  0, -9.147, 0.0},
    { 1,  0,  0, -0.841, 0.0},
    { 0,  0,  2,  0.697, 0.0},
    { 0,  1,  0, -0.656, 0.0016},
    { 4,  0,  0,  0.355, 0.0},
    { 2, -1,  0,  0.159, 0.0},
    { 1,  1,  0,  0.127, 0.0},
    { 4, -1,  0,  0.065, 0.0},
    { 6,  0,  0,  0.052, 0.0},
    { 2,  1,  0,  0.043, 0.0},
    { 2,  0,  2,  0.031, 0.0},
    { 2,  0, -2, -0.023, 0.0},
    { 2, -2,  0,  0.022, 0.0},
    { 2,  2,  0,  0.019, 0.0},
    { 0,  2,  0, -0.016, 0.0},
    { 6, -1,  0,  0.014, 0.0},
    { 8,  0,  0,  0.010, 0.0},
}};

constexpr double kApogeeParallaxConstant = 3245.251;
constexpr double kPerigeeParallaxConstant = 3629.215;

// Degrees reduced into [0, 360), in radians.
double ReducedRadians(double degrees) {
    double reduced = std::fmod(degrees, 360.0);
    if (reduced < 0.0) reduced += 360.0;
    return reduced * kDegreesToRadians;
}

}  // namespace

template <size_t N>
static double SumSines(const std::array<ApsisTerm, N>& terms, double T, double D, double M, double F) {
    double sum = 0.0;
    for (const ApsisTerm& t : terms) sum += (t.coefficient + t.perT * T) * std::sin(t.d * D + t.m * M + t.f * F);
    return sum;
}

template <size_t N>
static double SumCosines(const std::array<ApsisTerm, N>& terms, double T, double D, double M, double F) {
    double sum = 0.0;
    for (const ApsisTerm& t : terms) sum += (t.coefficient + t.perT * T) * std::cos(t.d * D + t.m * M + t.f * F);
    return sum;
}

void EkMoonApogeePerigee::SumTermsApogee() {
    timeTerms_ += SumSines(kApogeeTimeTerms, T_, D_, M_, F_);
    parallax_ += kApogeeParallaxConstant + SumCosines(kApogeeParallaxTerms, T_, D_, M_, F_);
}

void EkMoonApogeePerigee::SumTermsPerigee() {
    timeTerms_ += SumSines(kPerigeeTimeTerms, T_, D_, M_, F_);
    parallax_ += kPerigeeParallaxConstant + SumCosines(kPerigeeParallaxTerms, T_, D_, M_, F_);
}

bool EkMoonApogeePerigee::CalculateForK(double k, EkApogeePerigee* record) {
    if (!record || !std::isfinite(k)) return false;
    const double fraction = k - std::floor(k);
    const bool perigee = fraction <= 0.001 || fraction >= 0.999;
    const bool apogee = std::fabs(fraction - 0.5) <= 0.001;
    if (!perigee && !apogee) return false;

    // Every evaluation starts from zero sums, so one calculator serves any number of events.
    timeTerms_ = 0.0;
    parallax_ = 0.0;

    const double T = k / 1325.55;
    const double T2 = T * T;
    const double T3 = T2 * T;
    const double T4 = T3 * T;
    T_ = T;
    jde_ = 2451534.6698 + 27.55454989 * k - 0.0006691 * T2 - 0.000001098 * T3 + 0.0000000052 * T4;
    D_ = ReducedRadians(171.9179 + 335.9106046 * k - 0.0100250 * T2 - 0.00001156 * T3 + 0.000000055 * T4);
    M_ = ReducedRadians(347.3477 + 27.1577721 * k - 0.0008323 * T2 - 0.0000010 * T3);
    F_ = ReducedRadians(316.6109 + 364.5287911 * k - 0.0125131 * T2 - 0.0000148 * T3);

    if (perigee) {
        SumTermsPerigee();
    } else {
        SumTermsApogee();
    }
    record->type_ = perigee ? EkApogeePerigee::kPerigee : EkApogeePerigee::kApogee;
    record->date_time_.FromJulianDay(timescales::UniversalJulianDay(jde_ + timeTerms_));
    record->distance_ = kEarthRadiusKm / std::sin(parallax_ / kArcsecondsPerRadian);
    return true;
}

void EkMoonApogeePerigee::CalculateValuesForYear(int year, std::vector<EkApogeePerigee>& list) {
    if (!timescales::IsServedYear(year)) return;
    double k = std::floor((year - 1.0 / 12.0 - 1999.97) * 13.2555);
    // About 28 events a year; the bound only guards against a calendar that never advances.
    for (int i = 0; i < 64; ++i, k += 0.5) {
        EkApogeePerigee record;
        CalculateForK(k, &record);
        if (record.date_time_.year_ > year && record.date_time_.month_ != 1) break;
        list.push_back(record);
    }
}

}  // namespace ephemeris
