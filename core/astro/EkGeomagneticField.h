#pragma once

#include "core/astro/EkDateTime.h"
#include "core/astro/EkPosition.h"

namespace ephemeris {

// The Earth's main magnetic field from the shipped World Magnetic Model
// (spherical harmonics of degree and order 12, EkMagneticModel.h): magnetic
// declination, inclination, total intensity and grid variation for a place and
// a date. A plain value: its owner embeds it zero-initialised and calls
// Declination (or Init then Calculate) when the place or the date changes.
class EkGeomagneticField {
public:
    static constexpr int kSize = 13;  // model degree + 1

    // Loads the coefficient table, applies the Schmidt normalisation and fills
    // the recursion constants.
    void Init();

    // Evaluates the model (Init must have run) at the position (geodetic latitude
    // and east longitude in degrees, altitude in metres above the WGS84
    // ellipsoid) and the decimal year. Writes declination and inclination in
    // degrees, total intensity in nanotesla and the grid variation in degrees
    // (-999 below 55 degrees of latitude); any output may be null. Dates outside
    // the model's period are extrapolated linearly with the secular variation.
    void Calculate(const EkPosition& position, double decimalYear, double* declination,
                   double* inclination, double* totalIntensity, double* gridVariation);

    // Init, then Calculate for the date-time's decimal year; the declination in
    // degrees, east positive.
    double Declination(const EkPosition& position, const EkDateTime& dateTime);

private:
    void CalculateAt(double latitude, double longitude, double altitude, double decimalYear,
                     double* declination, double* inclination, double* totalIntensity,
                     double* gridVariation);

    double p_[kSize][kSize] = {};   // Schmidt factors after Init, then Legendre terms
    double c_[kSize][kSize] = {};   // g(n, m) at [m][n], h(n, m) at [n][m-1], normalised
    double cd_[kSize][kSize] = {};  // secular variation, same layout
    double k_[kSize][kSize] = {};   // ((n-1)^2 - m^2) / ((2n-1)(2n-3))
    double fn_[kSize] = {};         // n + 1
    double fm_[kSize] = {};         // n
};

}  // namespace ephemeris
