#pragma once
// Angle functions and fixed factors of the ephemeris core. Angles are radians unless a
// function says degrees.
#include <cmath>

namespace ephemeris {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kDegreesToRadians = 0.017453292519943295;
inline constexpr double kRadiansToDegrees = 57.29577951308232;
inline constexpr double kArcsecondsPerRadian = 206264.80624709636;
inline constexpr double kHoursToRadians = 0.2617993877991494;    // pi / 12
inline constexpr double kRadiansToHours = 3.8197186342054885;    // 12 / pi
inline constexpr double kEarthRadiusKm = 6378.137;                // equatorial

// The fractional part of x, in [0, 1).
inline double Frac(double x) { return x - std::floor(x); }

// An angle in degrees folded into [-180, 180]; both -180 and +180 are kept as they are.
double NormalizeAngle(double degrees);

// cos and sin of a sum from the cos and sin of its parts.
void AdditionTheorem(double c1, double s1, double c2, double s2, double* c, double* s);

// Extremum (xe, ye) and roots of the parabola through three samples at x = -1, 0, +1; n is the
// number of roots with |root| <= 1, and a single root in range is always root1. When the
// parabola has no real roots, root1 and root2 are left untouched and n is 0.
void QuadraticInterpolation(double y_minus, double y_0, double y_plus, double* xe, double* ye, double* root1,
                            double* root2, int* n);

// Great-circle distance in radians between two (azimuth, elevation) points given in degrees.
double AngularDistance(double az1, double el1, double az2, double el2);

// Signed difference a - b of two angles in degrees, in [-180, 180).
double AngleDifference(double a, double b);

// x (radians) folded into [0, 2 pi).
double Modulo2Pi(double x);

}  // namespace ephemeris
