#pragma once
// The galactic centre's day: rise, transit and set, and the window in which it stands above the
// horizon during the astronomical night that matters (both -4 when there is none).
#include <cstdint>

#include "core/astro/CelestialBodyEvent.h"

namespace skyvela {

class MilkyWayEvent : public CelestialBodyEvent {
public:
    std::int32_t visibilityType() const { return visibilityType_; }
    double mjdVisibilityFrom() const { return mjdVisibilityFrom_; }
    double mjdVisibilityTo() const { return mjdVisibilityTo_; }
    double visibilityFromAzimuth() const { return visibilityFromAzimuth_; }
    double visibilityFromElevation() const { return visibilityFromElevation_; }
    double visibilityToAzimuth() const { return visibilityToAzimuth_; }
    double visibilityToElevation() const { return visibilityToElevation_; }

    void setVisibilityType(std::int32_t v) { visibilityType_ = v; }
    void setMjdVisibilityFrom(double v) { mjdVisibilityFrom_ = v; }
    void setMjdVisibilityTo(double v) { mjdVisibilityTo_ = v; }
    void setVisibilityFromAzimuth(double v) { visibilityFromAzimuth_ = v; }
    void setVisibilityFromElevation(double v) { visibilityFromElevation_ = v; }
    void setVisibilityToAzimuth(double v) { visibilityToAzimuth_ = v; }
    void setVisibilityToElevation(double v) { visibilityToElevation_ = v; }

private:
    std::int32_t visibilityType_ = 0;
    double mjdVisibilityFrom_ = ephemeris::kAlwaysBelow;
    double mjdVisibilityTo_ = ephemeris::kAlwaysBelow;
    double visibilityFromAzimuth_ = 0.0;
    double visibilityFromElevation_ = 0.0;
    double visibilityToAzimuth_ = 0.0;
    double visibilityToElevation_ = 0.0;
};

}  // namespace skyvela
