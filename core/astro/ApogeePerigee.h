#pragma once
// The moon's apogees and perigees as MoonDistance records filtered by local year, month or day,
// and the supermoon rule for full moons. Local dates are those of this thread's cached calendar
// or of the calendar given (work off the main thread passes its own).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/astro/EkApogeePerigee.h"
#include "core/astro/MoonDistance.h"
#include "platform/foundation/Calendar.h"

namespace skyvela {

class ApogeePerigee {
public:
    using CompareFunc = std::function<bool(platform::Date date, const ephemeris::EkApogeePerigee& record)>;

    // Core type to record type: 1 for 1, 2 for any other value.
    static std::uint64_t moonDistanceFromDistanceType(std::int32_t type);
    static std::uint64_t moonDistanceTypeDistanceType(std::int32_t type) { return moonDistanceFromDistanceType(type); }

    // The core's events of the year (reaching into the neighbouring months) accepted by the filter.
    static std::vector<MoonDistance> calculateApogeePerigeesForYear(int year, const CompareFunc& compareFunc);
    static std::vector<MoonDistance> apogeePerigeesForYear(int year);
    static std::vector<MoonDistance> apogeePerigeesForYear(int year, const platform::Calendar& calendar);
    static std::vector<MoonDistance> apogeePerigeesForYear(int year, int month);
    static std::vector<MoonDistance> apogeePerigeesForYear(int year, int month, const platform::Calendar& calendar);
    static std::vector<MoonDistance> apogeePerigeesForDate(platform::Date date);
    static std::vector<MoonDistance> apogeePerigeesForDate(platform::Date date, const platform::Calendar& calendar);

    // Below 360000 km; or below 361000 km with a perigee of the date's local year and month
    // within 1.5 days.
    static bool isFullMoonDateASupermoonDay(platform::Date date, double moonDistance);
    static bool isFullMoonDateASupermoonDay(platform::Date date, double moonDistance,
                                            const platform::Calendar& calendar);

    // "moon_distance_apogee" for 1, "moon_distance_perigee" otherwise.
    static std::string nameForType(std::uint64_t type);
};

}  // namespace skyvela
