#pragma once
// The lit part of the moon as seen by an observer, and the named phases.
#include <cstdint>

namespace ephemeris {

// The eight named phases. The four principal phases (0 to 3) are instants found by
// EkPhasesOfTheMoon; EkMoon::CalculatePhase of an instant yields only 4 to 7.
enum class MoonPhaseType : int32_t {
    NewMoon = 0,
    FirstQuarter = 1,
    FullMoon = 2,
    LastQuarter = 3,
    WaxingCrescent = 4,
    WaxingGibbous = 5,
    WaningGibbous = 6,
    WaningCrescent = 7,
};

// Filled by EkMoon::CalculatePhase; unset (all zero) until then.
struct MoonPhase {
    double phase_ = 0.0;              // illuminated fraction, 0 to 1
    double phase_angle_ = 0.0;        // phase angle i, degrees, 0 to 180
    bool waxing_ = false;             // moon 0 to 180 degrees east of the sun in longitude
    double parallactic_angle_ = 0.0;  // parallactic angle q, radians
    double zenith_angle_ = 0.0;       // bright limb from the zenith direction, radians, [0, 2 pi)
    MoonPhaseType moon_phase_type_ = MoonPhaseType::NewMoon;
};

}  // namespace ephemeris
