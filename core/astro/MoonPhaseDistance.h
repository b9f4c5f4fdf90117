#pragma once
// The moon at one instant as the distances view draws it: distance from the observer (km), lit
// fraction, waxing, bright-limb angle (radians) and both bodies' elevations (degrees).
#include "platform/foundation/Date.h"

namespace skyvela {

class MoonPhaseDistance {
public:
    MoonPhaseDistance(double mjd, double distance, float phase, bool waxing, float zenithAngle, float sunElevation,
                      float moonElevation)
        : mjd_(mjd),
          distance_(distance),
          phase_(phase),
          waxing_(waxing),
          zenithAngle_(zenithAngle),
          sunElevation_(sunElevation),
          moonElevation_(moonElevation) {}

    double mjd() const { return mjd_; }
    double distance() const { return distance_; }
    float phase() const { return phase_; }
    bool waxing() const { return waxing_; }
    float zenithAngle() const { return zenithAngle_; }
    float sunElevation() const { return sunElevation_; }
    float moonElevation() const { return moonElevation_; }
    // The instant with its seconds.
    platform::Date date() const;

private:
    double mjd_;
    double distance_;
    float phase_;
    bool waxing_;
    float zenithAngle_;
    float sunElevation_;
    float moonElevation_;
};

}  // namespace skyvela
