#pragma once
// One span during which the moon is above the horizon; -2 on a side means the span is open
// there (the moon is already up at the start, or still up at the end).
#include "core/astro/SearchEvent.h"

namespace skyvela {

class MoonRiseSet {
public:
    MoonRiseSet() = default;
    MoonRiseSet(double rise, double set) : mjdRise_(rise), mjdSet_(set) {}

    double mjdRise() const { return mjdRise_; }
    double mjdSet() const { return mjdSet_; }
    void setMjdRise(double v) { mjdRise_ = v; }
    void setMjdSet(double v) { mjdSet_ = v; }

private:
    double mjdRise_ = ephemeris::kNoEvent;
    double mjdSet_ = ephemeris::kNoEvent;
};

}  // namespace skyvela
