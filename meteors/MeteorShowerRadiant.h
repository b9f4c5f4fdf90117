#pragma once
// A shower's radiant as a fixed point of the sky seen by the observer. Its shower moves it along
// the sky with the drift and asks for its azimuth and elevation at an instant.
//
// One thread at a time: every position computation changes the star's state.
#include <memory>
#include <utility>

#include "core/astro/EkStar.h"
#include "platform/sensors/Location.h"

namespace skyvela {

class MeteorShowerRadiant {
public:
    // Right ascension and declination in radians (J2000.0).
    MeteorShowerRadiant(const platform::Location& location, double ra, double dec);
    MeteorShowerRadiant(const MeteorShowerRadiant& other);
    MeteorShowerRadiant& operator=(const MeteorShowerRadiant&) = delete;

    // The observer: latitude, east longitude, the altitude when its vertical accuracy is 0 or more
    // (else 0), height above the horizon 0.
    static ephemeris::EkPosition observerForLocation(const platform::Location& location);

    // New observer; the equatorial position stays.
    void setLocation(const platform::Location& location);
    void setEquatorialPositionWithRa(double ra, double dec);
    // (azimuth, elevation) in degrees at the instant, the elevation with refraction.
    std::pair<double, double> calculatePositionAtMjd(double mjd, double deltaT);

    const ephemeris::EkStar& star() const { return *star_; }

private:
    std::unique_ptr<ephemeris::EkStar> star_;
};

}  // namespace skyvela
