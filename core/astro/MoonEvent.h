#pragma once
// The moon's day at one place: rise, transit and set, the lines and the path, and the principal
// phase that falls on the day.
#include <cstdint>

#include "core/astro/BodyLines.h"
#include "core/astro/CelestialBodyEvent.h"

namespace skyvela {

class MoonEvent : public CelestialBodyEvent, public BodyLines {
public:
    MoonEvent() = default;
    explicit MoonEvent(const platform::UserDefaults& settings) : BodyLines(useGeodesics(settings)) {}

    // MoonPhaseType of the principal phase on the day, -1 when none.
    std::int32_t phase() const { return phase_; }
    // Its MJD, -2 when none.
    double mjdPhase() const { return mjdPhase_; }
    double phaseIllumination() const { return phaseIllumination_; }
    bool isSupermoon() const { return isSupermoon_; }
    void setPhase(std::int32_t v) { phase_ = v; }
    void setMjdPhase(double v) { mjdPhase_ = v; }
    void setPhaseIllumination(double v) { phaseIllumination_ = v; }
    void setIsSupermoon(bool v) { isSupermoon_ = v; }

private:
    std::int32_t phase_ = -1;
    double mjdPhase_ = ephemeris::kNoEvent;
    double phaseIllumination_ = 0.0;
    bool isSupermoon_ = false;
};

}  // namespace skyvela
