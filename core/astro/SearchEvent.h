#pragma once
// Kinds of altitude crossing looked for by EkPlanet::FindEvents, and the sentinel values that
// stand for a missing event in every search result.

namespace ephemeris {

enum SearchEvent : int {
    kCivilTwilight = 0,         // sun centre at -6 degrees
    kNauticalTwilight = 1,      // -12 degrees
    kAstronomicalTwilight = 2,  // -18 degrees
    kRiseSet = 3,               // upper limb on the horizon (refraction, dip, parallax)
    kGoldenHour = 4,            // +6 degrees
    kBlueHour = 5,              // -4 degrees
};

// Which point of the disc counts for a threshold: the upper limb (0) or the centre (any other).
enum AltitudeType : int {
    kUpperLimb = 0,
    kCentre = 1,
};

// Sentinels carried instead of an MJD.
inline constexpr double kNoEvent = -2.0;      // no such event in the window (the other one exists)
inline constexpr double kAlwaysAbove = -3.0;  // above the threshold for the whole window
inline constexpr double kAlwaysBelow = -4.0;  // below the threshold for the whole window; no result

// True when a search result is an instant rather than one of the sentinels above.
inline bool IsEventInstant(double value) {
    return value != kNoEvent && value != kAlwaysAbove && value != kAlwaysBelow;
}

}  // namespace ephemeris
