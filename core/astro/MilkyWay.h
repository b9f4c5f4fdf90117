#pragma once
// When the galactic centre stands above the horizon in the astronomical night that matters for
// an instant, and the next day on which it does. Runs on any thread: local days are those of the
// calendar this object was made with (a copy of the working calendar by default).
#include <optional>

#include "core/astro/EkMilkyWay.h"
#include "core/astro/EkSun.h"
#include "core/astro/MilkyWayEvent.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"

namespace skyvela {

class MilkyWay {
public:
    MilkyWay();
    explicit MilkyWay(const platform::Calendar& calendar) : calendar_(calendar) {}

    // The window of the night that matters at the date: the coming night once the morning's
    // nautical twilight has begun, else the night that is ending.
    MilkyWayEvent calculateGalacticCenterVisibility(ephemeris::EkMilkyWay& milkyWay, ephemeris::EkSun& sun,
                                                    platform::Date date) const;
    // The first of the 180 following days (same clock time) with a window; none north of 58
    // degrees or when no day has one.
    std::optional<platform::Date> nextDateGalacticCenterIsVisible(ephemeris::EkMilkyWay& milkyWay,
                                                                  ephemeris::EkSun& sun, platform::Date date) const;

private:
    platform::Calendar calendar_;
};

}  // namespace skyvela
