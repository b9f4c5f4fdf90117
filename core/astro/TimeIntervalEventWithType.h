#pragma once
// A typed instant of the planner's time wheel: seconds since the reference date (whole minutes)
// and one of sixteen event types.
#include <cstdint>
#include <string>

namespace skyvela {

class TimeIntervalEventWithType {
public:
    enum EventType : std::int32_t {
        kSunRise = 0,
        kSunTransit = 1,
        kSunSet = 2,
        kMoonRise = 3,
        kMoonTransit = 4,
        kMoonSet = 5,
        kCivilTwilightBegin = 6,
        kCivilTwilightEnd = 7,
        kNauticalTwilightBegin = 8,
        kNauticalTwilightEnd = 9,
        kAstronomicalTwilightBegin = 10,
        kAstronomicalTwilightEnd = 11,
        kBlueHourBegin = 12,   // evening -4 degrees
        kBlueHourEnd = 13,     // morning -4 degrees
        kGoldenHourBegin = 14, // evening +6 degrees
        kGoldenHourEnd = 15,   // morning +6 degrees
    };
    // Visibility modes of the wheel.
    enum VisibilityMode : int { kBothBodies = 0, kSunOnly = 1, kMoonOnly = 2 };

    TimeIntervalEventWithType() = default;
    TimeIntervalEventWithType(double interval, std::int32_t type) : interval_(interval), type_(type) {}

    double interval() const { return interval_; }
    std::int32_t type() const { return type_; }
    void setInterval(double v) { interval_ = v; }
    void setType(std::int32_t v) { type_ = v; }

    // self - other in seconds, truncated toward zero: events less than a second apart compare equal.
    std::int64_t compare(const TimeIntervalEventWithType& other) const;
    // Mode 1 hides the moon's events, mode 2 the sun's rise, transit and set.
    bool isVisibleForMapType(int mode) const;
    // The localized text of a type ("Ephemeris"); empty for a type outside 0 to 15.
    static std::string timeIntervalEventTypeToString(std::int32_t type);
    static const char* typeKey(std::int32_t type);
    std::string description() const { return timeIntervalEventTypeToString(type_); }

private:
    double interval_ = 0.0;
    std::int32_t type_ = 0;
};

}  // namespace skyvela
