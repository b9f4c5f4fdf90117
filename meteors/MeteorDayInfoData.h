#pragma once
// Records of the meteor model: one local day (sun, moon and Galactic Centre events, the dark
// and sun-below-horizon intervals, a graph sample every ten minutes), one graph sample, one
// interval, and tonight's best moment.
#include <memory>
#include <vector>

#include "meteors/MeteorShower.h"

namespace skyvela {

struct MeteorGraphInfoAtMjd {
    double mjd = 0.0;
    float moonElevation = 0.0f;    // degrees
    float meteorElevation = 0.0f;  // degrees of the selected shower's radiant; -90: none
    float rate = 0.0f;             // meteors per hour of the counted showers
};

struct MeteorGraphInterval {
    MeteorGraphInterval() = default;
    MeteorGraphInterval(double from, double to) : mjdFrom(from), mjdTo(to) {}
    double mjdFrom = 0.0;
    double mjdTo = 0.0;
};

class MeteorDayInfoData {
public:
    // Empties the samples and intervals; the event times stay.
    void clearData() {
        elevationsAndRates.clear();
        nightIntervals.clear();
        twilightIntervals.clear();
    }
    double midMjd() const { return (mjdStart + mjdEnd) / 2.0; }

    double mjdStart = 0.0, mjdEnd = 0.0;
    double mjdSunRise = 0.0, mjdSunSet = 0.0;
    double mjdMoonRise = 0.0, mjdMoonSet = 0.0;
    double mjdGcVisibilityStart = 0.0, mjdGcVisibilityEnd = 0.0;
    double gcVisibilityStartAngle = 0.0, gcVisibilityEndAngle = 0.0;  // radians
    std::vector<MeteorGraphInfoAtMjd> elevationsAndRates;
    std::vector<MeteorGraphInterval> nightIntervals;      // astronomical night
    std::vector<MeteorGraphInterval> twilightIntervals;   // sun below the horizon
};

using MeteorDayInfoDataPtr = std::shared_ptr<MeteorDayInfoData>;

struct MeteorMaxPeakInfo {
    double rate = 0.0;
    double mjd = -4.0;  // -4: no dark window tonight
    MeteorShowerPtr bestMeteorShower;
};

}  // namespace skyvela
