#include "core/astro/EkBrownLunarPerturbation.h"

#include <cmath>

#include "core/astro/EkMath.h"
#include "core/astro/EkMoonSeries.h"

namespace ephemeris {
namespace {

// sin of an angle given in revolutions.
double SinRevolutions(double revolutions) { return std::sin(kTwoPi * Frac(revolutions)); }

}  // namespace

void EkBrownLunarPerturbation::Init(double T) {
    T_ = T;
    const double T2 = T * T;
    dlam_ = 0.0;
    dS_ = 0.0;
    gam1C_ = 0.0;
    N_ = 0.0;
    sinPi_ = 3422.7;

    // Long-period perturbations (arcseconds).
    const double S1 = SinRevolutions(0.19833 + 0.05611 * T);
    const double S2 = SinRevolutions(0.27869 + 0.04508 * T);
    const double S3 = SinRevolutions(0.16827 - 0.36903 * T);
    const double S4 = SinRevolutions(0.34734 - 5.37261 * T);
    const double S5 = SinRevolutions(0.10498 - 5.37899 * T);
    const double S6 = SinRevolutions(0.42681 - 0.41855 * T);
    const double S7 = SinRevolutions(0.14943 - 5.37511 * T);
    const double DL0 = 0.84 * S1 + 0.31 * S2 + 14.27 * S3 + 7.26 * S4 + 0.28 * S5 + 0.24 * S6;
    const double DL = 2.94 * S1 + 0.31 * S2 + 14.27 * S3 + 9.34 * S4 + 1.12 * S5 + 0.83 * S6;
    const double DLS = -6.40 * S1 - 1.89 * S6;
    const double DF = 0.21 * S1 + 0.31 * S2 + 14.27 * S3 - 88.70 * S4 - 15.30 * S5 + 0.24 * S6 - 1.86 * S7;
    const double DD = DL0 - DLS;
    DGAM_ = -3.332e-6 * SinRevolutions(0.59734 - 5.37261 * T) -
            5.39e-7 * SinRevolutions(0.35498 - 5.37899 * T) -
            6.4e-8 * SinRevolutions(0.39943 - 5.37511 * T);

    // Mean arguments with the long-period corrections (radians).
    L0_ = kTwoPi * Frac(0.60643382 + 1336.85522467 * T - 0.00000313 * T2) + DL0 / kArcsecondsPerRadian;
    l_ = kTwoPi * Frac(0.37489701 + 1325.55240982 * T + 0.00002565 * T2) + DL / kArcsecondsPerRadian;
    ls_ = kTwoPi * Frac(0.99312619 + 99.99735956 * T - 0.00000044 * T2) + DLS / kArcsecondsPerRadian;
    F_ = kTwoPi * Frac(0.25909118 + 1342.22782980 * T - 0.00000892 * T2) + DF / kArcsecondsPerRadian;
    D_ = kTwoPi * Frac(0.82736186 + 1236.85308708 * T - 0.00000397 * T2) + DD / kArcsecondsPerRadian;

    // Multiples of the arguments, each scaled by its factor.
    const double arguments[kColumns] = {l_, ls_, F_, D_};
    const int maxima[kColumns] = {4, 3, 4, 6};
    const double factors[kColumns] = {1.000002208, 0.997504612 - 0.002495388 * T,
                                      1.000002708 + 139.978 * DGAM_, 1.0};
    for (int i = 0; i < kColumns; ++i) {
        const int o = kMaxMultiple;
        CO_[o][i] = 1.0;
        SI_[o][i] = 0.0;
        CO_[o + 1][i] = std::cos(arguments[i]) * factors[i];
        SI_[o + 1][i] = std::sin(arguments[i]) * factors[i];
        for (int j = 2; j <= maxima[i]; ++j) {
            AdditionTheorem(CO_[o + j - 1][i], SI_[o + j - 1][i], CO_[o + 1][i], SI_[o + 1][i], &CO_[o + j][i], &SI_[o + j][i]);
        }
        for (int j = 1; j <= maxima[i]; ++j) {
            CO_[o - j][i] = CO_[o + j][i];
            SI_[o - j][i] = -SI_[o + j][i];
        }
    }
}

void EkBrownLunarPerturbation::CalculateTerm(int p, int q, int r, int s, double* x, double* y) const {
    const int multiples[kColumns] = {p, q, r, s};
    double c = 1.0;
    double sn = 0.0;
    for (int k = 0; k < kColumns; ++k) {
        if (multiples[k] == 0) continue;
        const int row = multiples[k] + kMaxMultiple;
        AdditionTheorem(c, sn, CO_[row][k], SI_[row][k], &c, &sn);
    }
    *x = c;
    *y = sn;
}

void EkBrownLunarPerturbation::Calculate() {
    double x = 0.0;
    double y = 0.0;
    for (const EkBrownSolarTerm& t : kBrownSolarTerms) {
        CalculateTerm(t.p, t.q, t.r, t.s, &x, &y);
        dlam_ += t.dlam * y;
        dS_ += t.dS * y;
        gam1C_ += t.gam1C * x;
        sinPi_ += t.sinPi * x;
    }
    for (const EkBrownLatitudeTerm& t : kBrownLatitudeTerms) {
        CalculateTerm(t.p, t.q, t.r, t.s, &x, &y);
        N_ += t.n * y;
    }
    AddPlanetaryPerturbation(T_);
}

void EkBrownLunarPerturbation::AddPlanetaryPerturbation(double T) {
    for (const EkBrownPlanetaryTerm& t : kBrownPlanetaryTerms) {
        dlam_ += t.amplitude * SinRevolutions(t.phase + t.rate * T);
    }
}

double EkBrownLunarPerturbation::lambda() const {
    double longitude = std::fmod(L0_ + dlam_ / kArcsecondsPerRadian, kTwoPi);
    if (longitude < 0.0) longitude += kTwoPi;
    return longitude;
}

double EkBrownLunarPerturbation::beta() const {
    const double S = F_ + dS_ / kArcsecondsPerRadian;
    const double factor = 1.000002708 + 139.978 * DGAM_;
    return (factor * (18519.7 + gam1C_) * std::sin(S) - 6.24 * std::sin(3.0 * S) + N_) / kArcsecondsPerRadian;
}

double EkBrownLunarPerturbation::dist() const {
    return kEarthRadiusKm * kArcsecondsPerRadian / (0.999953253 * sinPi_);
}

}  // namespace ephemeris
