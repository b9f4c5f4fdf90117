#include "core/astro/TwilightEvent.h"

#include "core/astro/EphemerisUtils.h"

namespace skyvela {

TwilightEvent::TwilightEvent(double mjdStart, double mjdEnd)
    : mjdStart_(mjdStart),
      mjdEnd_(mjdEnd),
      startTimeInterval_(EphemerisUtils::mjdToTimeInterval(mjdStart)),
      endTimeInterval_(EphemerisUtils::mjdToTimeInterval(mjdEnd)) {}

void TwilightEvent::setMjdStart(double mjd) {
    mjdStart_ = mjd;
    startTimeInterval_ = EphemerisUtils::mjdToTimeInterval(mjd);
}

void TwilightEvent::setMjdEnd(double mjd) {
    mjdEnd_ = mjd;
    endTimeInterval_ = EphemerisUtils::mjdToTimeInterval(mjd);
}

}  // namespace skyvela
