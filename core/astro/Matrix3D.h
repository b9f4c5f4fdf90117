#pragma once
// A 3 x 3 matrix (row-major: row i, column j at 3 i + j) and the elementary rotations.
#include "core/astro/Vector3D.h"

namespace ephemeris {

class Matrix3D {
public:
    Matrix3D() = default;

    // Rotation about the x axis: rows (1, 0, 0), (0, cos, sin), (0, -sin, cos).
    static Matrix3D R_x(double angle);
    // Rotation about the z axis: rows (cos, sin, 0), (-sin, cos, 0), (0, 0, 1).
    static Matrix3D R_z(double angle);

    double operator()(int row, int column) const { return m_[3 * row + column]; }
    double& operator()(int row, int column) { return m_[3 * row + column]; }

    double m_[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
};

Vector3D operator*(const Matrix3D& m, const Vector3D& v);
Matrix3D operator*(const Matrix3D& a, const Matrix3D& b);

}  // namespace ephemeris
