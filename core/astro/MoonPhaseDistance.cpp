#include "core/astro/MoonPhaseDistance.h"

#include "core/astro/DateEphemeris.h"

namespace skyvela {

platform::Date MoonPhaseDistance::date() const { return DateEphemeris::dateFromModifiedJulianDay(mjd_, true); }

}  // namespace skyvela
