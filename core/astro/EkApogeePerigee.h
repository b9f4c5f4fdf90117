#pragma once
// One apogee or perigee of the moon: its instant (UT) and distance.
#include <cstdint>

#include "core/astro/EkDateTime.h"

namespace ephemeris {

struct EkApogeePerigee {
    static constexpr int32_t kApogee = 1;
    static constexpr int32_t kPerigee = 2;

    int32_t type_ = 0;  // kApogee or kPerigee
    EkDateTime date_time_;
    double distance_ = 0.0;  // km, centre of the Earth to centre of the moon
};

}  // namespace ephemeris
