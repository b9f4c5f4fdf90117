#pragma once
// An apogee or perigee of the moon: type (1 apogee, 2 perigee), the distance the series gives
// (km), its instant and its date rounded to the whole minute.
#include <cstdint>

#include "platform/foundation/Date.h"

namespace skyvela {

class MoonDistance {
public:
    static constexpr std::uint64_t kApogee = 1;
    static constexpr std::uint64_t kPerigee = 2;

    MoonDistance(std::uint64_t type, double aproxDistance, double mjd, platform::Date date)
        : type_(type), aproxDistance_(aproxDistance), mjd_(mjd), date_(date) {}

    std::uint64_t type() const { return type_; }
    double aproxDistance() const { return aproxDistance_; }
    double mjd() const { return mjd_; }
    platform::Date date() const { return date_; }

private:
    std::uint64_t type_;
    double aproxDistance_;
    double mjd_;
    platform::Date date_;
};

}  // namespace skyvela
