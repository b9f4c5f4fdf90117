#pragma once
// The apogees, perigees and supermoons of a year for a place, with the moon's distance and the
// phase data to draw it. recalculateDistances runs on any thread: the object works with its own
// calendar (a copy of the working calendar made when it is created) and its own bodies.
#include <cstdint>
#include <vector>

#include "core/astro/EkMoon.h"
#include "core/astro/EkSun.h"
#include "core/astro/MoonPhaseDistance.h"
#include "platform/foundation/Calendar.h"

namespace skyvela {

class MoonDistancesYear {
public:
    struct Location {
        double latitude = 0.0;
        double longitude = 0.0;
    };

    // Local dates in this thread's cached calendar as it is now, or in the calendar given.
    MoonDistancesYear(const Location& location, std::int32_t year);
    MoonDistancesYear(const Location& location, std::int32_t year, const platform::Calendar& calendar);

    // The year stays put at the ends of its range rather than wrapping.
    MoonDistancesYear nextYear() const {
        return MoonDistancesYear(location_, year_ == INT32_MAX ? year_ : year_ + 1, calendar_);
    }
    MoonDistancesYear previousYear() const {
        return MoonDistancesYear(location_, year_ == INT32_MIN ? year_ : year_ - 1, calendar_);
    }

    // From the two bodies' current positions (computed by the caller at mjd).
    static MoonPhaseDistance moonDistanceWithMoon(const ephemeris::EkMoon& moon, const ephemeris::EkSun& sun,
                                                  double mjd);
    // Appends the year's apogees, perigees and supermoons (the lists are not emptied first);
    // nothing for a year outside -2000 to 6000.
    void recalculateDistances();

    std::int32_t year() const { return year_; }
    void setYear(std::int32_t v) { year_ = v; }
    const Location& location() const { return location_; }
    void setLocation(const Location& v) { location_ = v; }
    const platform::Calendar& calendar() const { return calendar_; }
    std::vector<MoonPhaseDistance>& supermoons() { return supermoons_; }
    std::vector<MoonPhaseDistance>& apogees() { return apogees_; }
    std::vector<MoonPhaseDistance>& perigees() { return perigees_; }
    const std::vector<MoonPhaseDistance>& supermoons() const { return supermoons_; }
    const std::vector<MoonPhaseDistance>& apogees() const { return apogees_; }
    const std::vector<MoonPhaseDistance>& perigees() const { return perigees_; }
    void setSupermoons(std::vector<MoonPhaseDistance> v) { supermoons_ = std::move(v); }
    void setApogees(std::vector<MoonPhaseDistance> v) { apogees_ = std::move(v); }
    void setPerigees(std::vector<MoonPhaseDistance> v) { perigees_ = std::move(v); }

private:
    Location location_;
    std::int32_t year_;
    platform::Calendar calendar_;
    std::vector<MoonPhaseDistance> supermoons_;
    std::vector<MoonPhaseDistance> apogees_;
    std::vector<MoonPhaseDistance> perigees_;
};

}  // namespace skyvela
