#pragma once
// The intervals of one kind of light on a day, as text: the first and the second interval
// (or all intervals joined in the first) with their start MJDs.
#include <string>

#include "core/astro/SearchEvent.h"

namespace skyvela {

class TwilightIntervals {
public:
    double mjdFirstInterval() const { return mjdFirstInterval_; }
    double mjdSecondInterval() const { return mjdSecondInterval_; }
    const std::string& firstInterval() const { return firstInterval_; }
    const std::string& secondInterval() const { return secondInterval_; }

    void setMjdFirstInterval(double v) { mjdFirstInterval_ = v; }
    void setMjdSecondInterval(double v) { mjdSecondInterval_ = v; }
    void setFirstInterval(std::string v) { firstInterval_ = std::move(v); }
    void setSecondInterval(std::string v) { secondInterval_ = std::move(v); }

private:
    double mjdFirstInterval_ = ephemeris::kAlwaysBelow;
    double mjdSecondInterval_ = ephemeris::kAlwaysBelow;
    std::string firstInterval_ = "--";
    std::string secondInterval_;
};

}  // namespace skyvela
