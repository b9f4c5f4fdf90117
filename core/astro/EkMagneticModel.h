#pragma once

#include <cstdint>

namespace ephemeris {

// One row of the spherical-harmonic magnetic field model: Gauss coefficients of
// degree n and order m (main field in nanotesla, secular variation in nanotesla
// per year). h and dh are zero for m = 0.
struct EkMagneticCoefficient {
    std::int32_t n;
    std::int32_t m;
    double g;
    double h;
    double dg;
    double dh;
};

inline constexpr int kMagneticModelDegree = 12;
inline constexpr int kMagneticModelCoefficientCount = 90;  // n = 1..12, m = 0..n

// The shipped model (World Magnetic Model 2025, valid 2025.0 to 2030.0), in
// n, m order. Generated from the published coefficient file by
// tools/wmm_to_table.py into EkMagneticModelTable.cpp.
extern const double kMagneticModelEpoch;
extern const char* const kMagneticModelName;
extern const EkMagneticCoefficient kMagneticModelCoefficients[kMagneticModelCoefficientCount];

}  // namespace ephemeris
