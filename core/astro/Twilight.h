#pragma once
// The twilight searches of one local day.
#include "core/astro/EkSun.h"
#include "core/astro/Twilights.h"
#include "platform/foundation/Calendar.h"

namespace skyvela {

class Twilight {
public:
    // The twilights of the local day that begins at mjd (delta T in days) for the sun's
    // observer. The sun is used, not kept: the searches leave their last position in it.
    // Local days are those of this thread's cached calendar, or of the calendar given.
    static Twilights calculateTwilightsForMjd(double mjd, double deltaT, ephemeris::EkSun& sun);
    static Twilights calculateTwilightsForMjd(double mjd, double deltaT, ephemeris::EkSun& sun,
                                              const platform::Calendar& calendar);

    // The second astronomical dusk of a day whose first dusk found lies before its dawn: the
    // dusk of the search from the middle of the day, when it is an instant whose minute falls
    // on the local day of the month `localDay`; -4 otherwise.
    static double secondAstronomicalDusk(ephemeris::EkSun& sun, double mjd, double deltaT, int localDay,
                                         const platform::Calendar& calendar);
};

}  // namespace skyvela
