#pragma once
// The widgets' own small rules for time texts and light colours (apart from the application's
// EphemerisUtils, whose texts the astronomy model uses).
#include <string>

#include "platform/graphics/Color.h"

namespace skyvela::widget {

class EphemerisUtils {
public:
    // Daytime above 6 degrees, golden hour above -4, blue hour above -6, nautical above -12,
    // astronomical above -18; night (the day's yellow at 0.2) at -18 and below, or for no number.
    static platform::Color colorForSunElevation(float elevation);
    // The sentinel texts for -2, -3, -4; otherwise the time of the instant (to the nearest minute,
    // or with seconds) by the shared short-time formatter, in the place's zone after a calculation.
    static std::string mjdToString(double mjd, bool withSeconds = false);
};

}  // namespace skyvela::widget
