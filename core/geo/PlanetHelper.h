#pragma once
// The range of horizon directions in which the sun or the moon rises and sets between two
// dates, as an azimuth sector, sampled on chosen days: each year's equinox and solstice days for
// the sun; for the moon a day-by-day walk that skips ahead after each turn of its rise azimuth.
// Each call makes its own bodies; local days are those of the calendar the helper was made with
// (a copy of the working calendar by default), so it may run on any thread.
#include <memory>

#include "core/astro/EkPlanet.h"
#include "core/geo/PlanetHelperDelegate.h"
#include "core/geo/SVObserver.h"
#include "core/geo/SVSector.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"

namespace skyvela {

class PlanetHelper {
public:
    enum Body : int { kSun = 0, kMoon = 1 };

    PlanetHelper();
    explicit PlanetHelper(const platform::Calendar& calendar) : calendar_(calendar) {}

    // Body 0 the sun, any other value the moon. Empty when the body never rises on the sampled
    // days; the full circle when it stays up on one of them.
    SVSector calculateRiseSetSectorForBody(int body, const SVObserver& observer, platform::Date fromDate,
                                           platform::Date toDate) const;
    // Widens the sector by the body's pass on the day that starts at mjdAt0; returns the rise
    // azimuth, or -1 when the day has no rise (the body stays below, or stays up).
    static double expandSectorWithRiseSet(SVSector& sector, ephemeris::EkPlanet& body, double mjdAt0, double deltaT);

    std::weak_ptr<PlanetHelperDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<PlanetHelperDelegate> d) { delegate_ = std::move(d); }

private:
    platform::Calendar calendar_;
    std::weak_ptr<PlanetHelperDelegate> delegate_;
};

}  // namespace skyvela
