#pragma once
// An observer on the Earth: geodetic latitude (north positive) and east longitude in degrees,
// altitude above sea level and height above the visible horizon in metres, with the derived
// geocentric terms in Earth radii.

namespace ephemeris {

class EkPosition {
public:
    EkPosition() { CalcObserverCoords(); }
    EkPosition(double latitude, double longitude, double altitude, double height)
        : latitude_(latitude), longitude_(longitude), altitude_(altitude), height_(height) {
        CalcObserverCoords();
    }

    // Derives rho_, rho_cos_phi_ and rho_sin_phi_ from latitude and altitude.
    void CalcObserverCoords();

    double latitude_ = 0.0;
    double longitude_ = 0.0;
    double altitude_ = 0.0;
    double height_ = 0.0;
    double rho_ = 1.0;
    double rho_cos_phi_ = 1.0;
    double rho_sin_phi_ = 0.0;
};

}  // namespace ephemeris
