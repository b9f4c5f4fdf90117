#pragma once
// Work object of the high-precision lunar theory (Brown's Improved Lunar Ephemeris, truncated
// to about 1 arcsecond): one object per evaluation, Init, Calculate, then read the results.

namespace ephemeris {

class EkBrownLunarPerturbation {
public:
    EkBrownLunarPerturbation() = default;

    // T: Julian centuries of dynamical time from J2000. Resets the sums and prepares the
    // mean arguments and the tables of their multiples.
    void Init(double T);
    // cos and sin of p·l + q·l' + r·F + s·D (each multiple within the table's range).
    void CalculateTerm(int p, int q, int r, int s, double* x, double* y) const;
    // Sums the periodic terms, then the planetary terms.
    void Calculate();
    void AddPlanetaryPerturbation(double T);

    double lambda() const;  // ecliptic longitude of date, radians, [0, 2 pi)
    double beta() const;    // ecliptic latitude, radians
    double dist() const;    // distance, km

private:
    static constexpr int kMaxMultiple = 6;
    static constexpr int kColumns = 4;  // l, l', F, D

    double T_ = 0.0;
    double DGAM_ = 0.0;
    double dlam_ = 0.0;
    double dS_ = 0.0;
    double gam1C_ = 0.0;
    double sinPi_ = 3422.7;
    double N_ = 0.0;
    double L0_ = 0.0;
    double l_ = 0.0;
    double ls_ = 0.0;
    double F_ = 0.0;
    double D_ = 0.0;
    // cos and sin of the multiples -6..+6 (row = multiple + 6) of l, l', F, D.
    double CO_[2 * kMaxMultiple + 1][kColumns] = {};
    double SI_[2 * kMaxMultiple + 1][kColumns] = {};
};

}  // namespace ephemeris
