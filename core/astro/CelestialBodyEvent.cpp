#include "core/astro/CelestialBodyEvent.h"

#include "core/astro/EphemerisUtils.h"

namespace skyvela {

CelestialBodyEvent::CelestialBodyEvent() {
    riseTimeInterval_ = transitTimeInterval_ = setTimeInterval_ = EphemerisUtils::mjdToTimeInterval(ephemeris::kNoEvent);
}

void CelestialBodyEvent::setMjdRise(double mjd) {
    mjdRise_ = mjd;
    riseTimeInterval_ = EphemerisUtils::mjdToTimeInterval(mjd);
}

void CelestialBodyEvent::setMjdTransit(double mjd) {
    mjdTransit_ = mjd;
    transitTimeInterval_ = EphemerisUtils::mjdToTimeInterval(mjd);
}

void CelestialBodyEvent::setMjdSet(double mjd) {
    mjdSet_ = mjd;
    setTimeInterval_ = EphemerisUtils::mjdToTimeInterval(mjd);
}

}  // namespace skyvela
