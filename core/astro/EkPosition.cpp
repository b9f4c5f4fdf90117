#include "core/astro/EkPosition.h"

#include <cmath>

#include "core/astro/EkMath.h"

namespace ephemeris {

// Earth's figure (Meeus, Astronomical Algorithms, chapter 11): b/a and the equatorial radius.
static constexpr double kPolarToEquatorial = 0.99664719;
static constexpr double kEquatorialRadiusMetres = 6378137.0;

void EkPosition::CalcObserverCoords() {
    const double lat = latitude_ * kDegreesToRadians;
    const double u = std::atan(kPolarToEquatorial * std::tan(lat));
    const double h = altitude_ / kEquatorialRadiusMetres;
    rho_sin_phi_ = kPolarToEquatorial * std::sin(u) + h * std::sin(lat);
    rho_cos_phi_ = std::cos(u) + h * std::cos(lat);
    rho_ = std::sqrt(rho_sin_phi_ * rho_sin_phi_ + rho_cos_phi_ * rho_cos_phi_);
}

}  // namespace ephemeris
