#pragma once
// One hit of a day-by-day search: the instant (a whole minute) and where the body stood then.
#include "platform/foundation/Date.h"

namespace skyvela {

class FindResult {
public:
    virtual ~FindResult() = default;
    platform::Date date;
};

// The body's true azimuth and apparent elevation (degrees) at `date`; for the moon also the lit
// fraction, whether it waxes, the turn of its lit side in drawings (radians) and the sun's
// elevation at the same instant. For the sun the moon fields stay 0.
class SVFindResultBodyAtAzimuth : public FindResult {
public:
    float azimuth = 0.0f;
    float elevation = 0.0f;
    float phase = 0.0f;
    bool waxing = false;
    float zenithAngle = 0.0f;
    float sunElevation = 0.0f;
};

}  // namespace skyvela
