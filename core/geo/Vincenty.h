#pragma once
// Vincenty's direct and inverse formulas on an ellipsoid of revolution, in the exact form the
// geodesy services use them (iteration limits and convergence tests included). Angles in radians.
namespace skyvela::vincenty {

struct InverseSolution {
    double distance = 0.0;       // metres along the ellipsoid
    double startAzimuth = 0.0;   // at the first point, [0, 2π)
    double endAzimuth = 0.0;     // at the second point, of the direction back to the first, [0, 2π)
    bool converged = false;      // false: nearly antipodal points or no longitude difference
};

// Points (phi1, lambda1) and (phi2, lambda2) on the ellipsoid of semi-major axis a and flattening f.
// At most 20 rounds; converged from the third round on when |Δλ/λ| < 1e-13. Without convergence
// the azimuths are north/south by the latitudes, and 0 for both when the latitudes are equal.
InverseSolution inverse(double a, double f, double phi1, double lambda1, double phi2, double lambda2);

struct DirectSolution {
    double latitude = 0.0;   // radians
    double longitude = 0.0;  // radians, [-π, π)
    bool converged = false;  // false after 100 rounds without settling
};

// From (phi1, lambda1) along azimuth alpha1 for s metres, on the ellipsoid (a, b, f).
DirectSolution direct(double a, double b, double f, double phi1, double lambda1, double alpha1, double s);

}  // namespace skyvela::vincenty
