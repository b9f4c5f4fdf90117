#pragma once
// A cartesian vector with its spherical form (phi: longitude-like angle in [0, 2 pi),
// theta: latitude-like angle in [-pi/2, pi/2], r: length), computed when first asked for.
#include "core/astro/EkPolar.h"

namespace ephemeris {

// Cartesian component selector.
enum index { x = 0, y = 1, z = 2 };
// Spherical component selector; any value other than theta and r selects phi.
enum pol_index { phi = 0, theta = 1, r = 2 };

class Vector3D {
public:
    Vector3D() = default;
    Vector3D(double x, double y, double z);
    // From (phi = azimuth_, theta = elevation_, r = distance_); the spherical form is kept.
    explicit Vector3D(const EkPolar& polar);

    double operator[](index i) const { return vec_[static_cast<int>(i)]; }
    // Spherical component; computes and keeps the spherical form on first use.
    double operator[](pol_index i);
    // Spherical component of a constant vector (computed when not yet known).
    double operator[](pol_index i) const;

    // Fills phi_, theta_ and r_ from vec_.
    void CalcPolarAngles();

    double vec_[3] = {0.0, 0.0, 0.0};
    double phi_ = 0.0;
    double theta_ = 0.0;
    double r_ = 0.0;
    bool bPolarValid_ = false;

private:
    double PolarComponent(pol_index i) const;
};

// Cross product a x b.
Vector3D Cross(const Vector3D& a, const Vector3D& b);

}  // namespace ephemeris
