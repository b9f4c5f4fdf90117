#pragma once
// A principal phase of the moon and its instant (UT).
#include "core/astro/EkDateTime.h"
#include "core/astro/MoonPhase.h"

namespace ephemeris {

struct EkMoonPhaseWithDate {
    MoonPhaseType moon_phase_type_ = MoonPhaseType::NewMoon;  // 0 to 3
    EkDateTime date_time_;
};

}  // namespace ephemeris
