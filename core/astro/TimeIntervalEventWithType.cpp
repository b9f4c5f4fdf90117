#include "core/astro/TimeIntervalEventWithType.h"

#include <cmath>

#include "core/astro/EphemerisTexts.h"

namespace skyvela {

std::int64_t TimeIntervalEventWithType::compare(const TimeIntervalEventWithType& other) const {
    return static_cast<std::int64_t>(std::trunc(interval_ - other.interval_));
}

bool TimeIntervalEventWithType::isVisibleForMapType(int mode) const {
    if (mode == kSunOnly) return !(type_ == kMoonRise || type_ == kMoonTransit || type_ == kMoonSet);
    if (mode == kMoonOnly) return !(type_ == kSunRise || type_ == kSunTransit || type_ == kSunSet);
    return true;
}

const char* TimeIntervalEventWithType::typeKey(std::int32_t type) {
    static const char* const kKeys[] = {
        "event_sun_rise",
        "event_sun_transit",
        "event_sun_set",
        "event_moon_rise",
        "event_moon_transit",
        "event_moon_set",
        "event_twilight_civil_begin",
        "event_twilight_civil_end",
        "event_twilight_nautical_begin",
        "event_twilight_nautical_end",
        "event_twilight_astronomical_begin",
        "event_twilight_astronomical_end",
        "event_blue_hour_begin",
        "event_blue_hour_end",
        "event_golden_hour_begin",
        "event_golden_hour_end",
    };
    return type >= 0 && type < 16 ? kKeys[type] : nullptr;
}

std::string TimeIntervalEventWithType::timeIntervalEventTypeToString(std::int32_t type) {
    const char* key = typeKey(type);
    return key ? texts::ephemeris(key) : std::string();
}

}  // namespace skyvela
