#pragma once
// The dates of a year's equinoxes and solstices (named for the northern hemisphere), rounded to
// the whole minute. recalculateDates runs on any thread.
#include <cstdint>
#include <optional>

#include "platform/foundation/Date.h"

namespace skyvela {

class SunSeasonsYear {
public:
    explicit SunSeasonsYear(std::int32_t year) : year_(year) {}

    SunSeasonsYear nextYear() const { return SunSeasonsYear(year_ + 1); }
    SunSeasonsYear previousYear() const { return SunSeasonsYear(year_ - 1); }
    void recalculateDates();

    std::int32_t year() const { return year_; }
    void setYear(std::int32_t v) { year_ = v; }
    // None until computed.
    std::optional<platform::Date> vernalEquinox() const { return vernalEquinox_; }
    std::optional<platform::Date> summerSolstice() const { return summerSolstice_; }
    std::optional<platform::Date> autumnalEquionx() const { return autumnalEquionx_; }
    std::optional<platform::Date> winterSolstice() const { return winterSolstice_; }

private:
    std::int32_t year_;
    std::optional<platform::Date> vernalEquinox_;
    std::optional<platform::Date> summerSolstice_;
    std::optional<platform::Date> autumnalEquionx_;
    std::optional<platform::Date> winterSolstice_;
};

}  // namespace skyvela
