// Angles, vectors and rotations.
#include <gtest/gtest.h>

#include <cmath>

#include "core/astro/EkMath.h"
#include "core/astro/Matrix3D.h"
#include "core/astro/SVMath.h"
#include "core/astro/Vector3D.h"

using namespace ephemeris;

TEST(Vector3D, PolarAndCartesianForms) {
    const Vector3D a(EkPolar(0, 0, 1));
    EXPECT_DOUBLE_EQ(a[x], 1.0);
    EXPECT_DOUBLE_EQ(a[y], 0.0);
    EXPECT_DOUBLE_EQ(a[z], 0.0);

    Vector3D down(0, 0, -2);
    EXPECT_FALSE(down.bPolarValid_);
    EXPECT_DOUBLE_EQ(down[phi], 0.0);
    EXPECT_DOUBLE_EQ(down[theta], -kPi / 2);
    EXPECT_DOUBLE_EQ(down[r], 2.0);
    EXPECT_TRUE(down.bPolarValid_);

    Vector3D zero;
    EXPECT_EQ(zero[phi], 0.0);
    EXPECT_EQ(zero[theta], 0.0);
    EXPECT_EQ(zero[r], 0.0);

    // phi lies in [0, 2 pi); any selector value other than theta and r gives phi.
    Vector3D v(-1, -1, std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(v[phi], 1.25 * kPi);
    EXPECT_DOUBLE_EQ(v[theta], kPi / 4);
    EXPECT_DOUBLE_EQ(v[r], 2.0);
    EXPECT_DOUBLE_EQ(v[static_cast<pol_index>(7)], 1.25 * kPi);

    // A round trip through the polar constructor, also on a constant vector.
    const Vector3D w(EkPolar(5.5, -0.7, 3.0));
    const Vector3D again(w[x], w[y], w[z]);
    EXPECT_NEAR(again[phi], 5.5, 1e-12);
    EXPECT_NEAR(again[theta], -0.7, 1e-12);
    EXPECT_NEAR(again[r], 3.0, 1e-12);
}

TEST(Vector3D, CrossProductAndRotations) {
    const Vector3D c = Cross(Vector3D(1, 0, 0), Vector3D(0, 1, 0));
    EXPECT_EQ(c[x], 0.0);
    EXPECT_EQ(c[y], 0.0);
    EXPECT_EQ(c[z], 1.0);
    EXPECT_FALSE(c.bPolarValid_);
    const Vector3D d = Cross(Vector3D(2, 3, 4), Vector3D(5, 6, 7));
    EXPECT_EQ(d[x], 3 * 7 - 4 * 6);
    EXPECT_EQ(d[y], 4 * 5 - 2 * 7);
    EXPECT_EQ(d[z], 2 * 6 - 3 * 5);

    // R_z(a) turns a vector by -a about z (frame rotation): (1, 0, 0) goes to (cos a, -sin a, 0).
    const Vector3D rz = Matrix3D::R_z(0.3) * Vector3D(1, 0, 0);
    EXPECT_NEAR(rz[x], std::cos(0.3), 1e-15);
    EXPECT_NEAR(rz[y], -std::sin(0.3), 1e-15);
    const Vector3D rx = Matrix3D::R_x(0.3) * Vector3D(0, 1, 0);
    EXPECT_NEAR(rx[y], std::cos(0.3), 1e-15);
    EXPECT_NEAR(rx[z], -std::sin(0.3), 1e-15);
    EXPECT_FALSE(rx.bPolarValid_);

    // Matrix products compose: R_x(a) R_x(b) = R_x(a + b); R_x(a) R_x(-a) = identity.
    const Matrix3D ab = Matrix3D::R_x(0.2) * Matrix3D::R_x(0.5);
    const Matrix3D sum = Matrix3D::R_x(0.7);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(ab.m_[i], sum.m_[i], 1e-15);
    const Matrix3D p = Matrix3D::R_z(0.4) * Matrix3D::R_x(1.1);
    const Vector3D v(0.3, -0.5, 0.8);
    const Vector3D twoSteps = Matrix3D::R_z(0.4) * (Matrix3D::R_x(1.1) * v);
    const Vector3D oneStep = p * v;
    for (auto i : {x, y, z}) EXPECT_NEAR(twoSteps[i], oneStep[i], 1e-15);
}

TEST(EkMath, AngleFolding) {
    const struct {
        double in, out;
    } normalize[] = {{540, 180}, {-190, 170}, {180, 180}, {-180, -180}, {725, 5}, {-725, -5}, {190, -170}, {0, 0}};
    for (const auto& c : normalize) EXPECT_DOUBLE_EQ(NormalizeAngle(c.in), c.out) << c.in;

    EXPECT_DOUBLE_EQ(AngleDifference(10, 350), 20);
    EXPECT_DOUBLE_EQ(AngleDifference(350, 10), -20);
    EXPECT_DOUBLE_EQ(AngleDifference(0, 180), -180);
    EXPECT_DOUBLE_EQ(AngleDifference(180, 0), -180);
    EXPECT_DOUBLE_EQ(AngleDifference(-370, 10), -20);

    EXPECT_DOUBLE_EQ(skyvela::SVMath::setRange(-30, 360), 330);
    EXPECT_DOUBLE_EQ(skyvela::SVMath::setRange(725, 360), 5);
    EXPECT_DOUBLE_EQ(skyvela::SVMath::setRange(-7, 24), 17);
    EXPECT_DOUBLE_EQ(skyvela::SVMath::degreesToRadians(180), kPi);
    EXPECT_DOUBLE_EQ(skyvela::SVMath::radiansToDegrees(kPi / 2), 90);
}

TEST(EkMath, AdditionTheoremAndAngularDistance) {
    double c = 0, s = 0;
    AdditionTheorem(std::cos(0.4), std::sin(0.4), std::cos(1.3), std::sin(1.3), &c, &s);
    EXPECT_NEAR(c, std::cos(1.7), 1e-15);
    EXPECT_NEAR(s, std::sin(1.7), 1e-15);

    EXPECT_DOUBLE_EQ(AngularDistance(0, 0, 90, 0), kPi / 2);
    EXPECT_NEAR(AngularDistance(10, 89, 190, 89), 2 * kDegreesToRadians, 1e-12);  // across the pole
    EXPECT_NEAR(AngularDistance(359.5, 0, 0.5, 0), 1 * kDegreesToRadians, 1e-12);
    EXPECT_EQ(AngularDistance(123, 45, 123, 45), 0.0);
}

TEST(EkMath, QuadraticInterpolation) {
    double xe, ye, r1 = 99, r2 = 99;
    int n = -1;
    QuadraticInterpolation(1, -1, 1, &xe, &ye, &r1, &r2, &n);
    EXPECT_DOUBLE_EQ(xe, 0);
    EXPECT_DOUBLE_EQ(ye, -1);
    EXPECT_EQ(n, 2);
    EXPECT_NEAR(r1, -std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(r2, std::sqrt(0.5), 1e-15);

    // One root in range is always root1, also when it is the upper one.
    QuadraticInterpolation(-2, -1, 1.5, &xe, &ye, &r1, &r2, &n);
    EXPECT_EQ(n, 1);
    EXPECT_GT(r1, 0);
    EXPECT_LE(r1, 1);
    EXPECT_DOUBLE_EQ(r1, r2);

    // No real root: roots untouched, n = 0.
    r1 = 42, r2 = 43;
    QuadraticInterpolation(1, 0.5, 1, &xe, &ye, &r1, &r2, &n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(r1, 42);
    EXPECT_EQ(r2, 43);

    // Collinear samples (a = 0): no finite extremum and no root in the window.
    QuadraticInterpolation(-1, 0, 1, &xe, &ye, &r1, &r2, &n);
    EXPECT_FALSE(std::isfinite(xe));
    EXPECT_EQ(n, 0);
}
