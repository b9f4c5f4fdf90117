#include "core/astro/Vector3D.h"

#include <cmath>
#include <numbers>

namespace ephemeris {

Vector3D::Vector3D(double vx, double vy, double vz) : vec_{vx, vy, vz} {}

Vector3D::Vector3D(const EkPolar& polar)
    : phi_(polar.azimuth_), theta_(polar.elevation_), r_(polar.distance_), bPolarValid_(true) {
    const double rcos = r_ * std::cos(theta_);
    vec_[0] = rcos * std::cos(phi_);
    vec_[1] = rcos * std::sin(phi_);
    vec_[2] = r_ * std::sin(theta_);
}

void Vector3D::CalcPolarAngles() {
    const double rho2 = vec_[0] * vec_[0] + vec_[1] * vec_[1];
    r_ = std::sqrt(rho2 + vec_[2] * vec_[2]);
    if (vec_[0] == 0.0 && vec_[1] == 0.0) {
        phi_ = 0.0;
    } else {
        phi_ = std::atan2(vec_[1], vec_[0]);
        if (phi_ < 0.0) phi_ += 2.0 * std::numbers::pi;
    }
    const double rho = std::sqrt(rho2);
    theta_ = (vec_[2] == 0.0 && rho == 0.0) ? 0.0 : std::atan2(vec_[2], rho);
}

double Vector3D::PolarComponent(pol_index i) const {
    switch (i) {
        case theta: return theta_;
        case r: return r_;
        default: return phi_;
    }
}

double Vector3D::operator[](pol_index i) {
    if (!bPolarValid_) {
        CalcPolarAngles();
        bPolarValid_ = true;
    }
    return PolarComponent(i);
}

double Vector3D::operator[](pol_index i) const {
    if (bPolarValid_) return PolarComponent(i);
    Vector3D copy = *this;
    return copy[i];
}

Vector3D Cross(const Vector3D& a, const Vector3D& b) {
    return Vector3D(a.vec_[1] * b.vec_[2] - a.vec_[2] * b.vec_[1],
                    a.vec_[2] * b.vec_[0] - a.vec_[0] * b.vec_[2],
                    a.vec_[0] * b.vec_[1] - a.vec_[1] * b.vec_[0]);
}

}  // namespace ephemeris
