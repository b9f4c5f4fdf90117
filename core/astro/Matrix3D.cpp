#include "core/astro/Matrix3D.h"

#include <cmath>

namespace ephemeris {

Matrix3D Matrix3D::R_x(double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    Matrix3D m;
    m.m_[0] = 1.0;
    m.m_[4] = c;
    m.m_[5] = s;
    m.m_[7] = -s;
    m.m_[8] = c;
    return m;
}

Matrix3D Matrix3D::R_z(double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    Matrix3D m;
    m.m_[0] = c;
    m.m_[1] = s;
    m.m_[3] = -s;
    m.m_[4] = c;
    m.m_[8] = 1.0;
    return m;
}

Vector3D operator*(const Matrix3D& m, const Vector3D& v) {
    double out[3];
    for (int i = 0; i < 3; ++i) {
        double sum = 0.0;
        for (int j = 0; j < 3; ++j) sum += m.m_[3 * i + j] * v.vec_[j];
        out[i] = sum;
    }
    return Vector3D(out[0], out[1], out[2]);
}

Matrix3D operator*(const Matrix3D& a, const Matrix3D& b) {
    Matrix3D out;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k) sum += a.m_[3 * i + k] * b.m_[3 * k + j];
            out.m_[3 * i + j] = sum;
        }
    }
    return out;
}

}  // namespace ephemeris
