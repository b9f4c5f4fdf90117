#pragma once
// One body's rise, transit and set on one local day at one place, with the rise and set
// azimuths. Each MJD (or sentinel -2, -3, -4) is stored together with its time interval
// (seconds since the reference date, rounded to the whole minute); consumers test the MJD,
// since a sentinel's interval is that of a date in 1858.
#include "core/astro/SearchEvent.h"

namespace skyvela {

class CelestialBodyEvent {
public:
    CelestialBodyEvent();
    virtual ~CelestialBodyEvent() = default;
    CelestialBodyEvent(const CelestialBodyEvent&) = default;
    CelestialBodyEvent& operator=(const CelestialBodyEvent&) = default;

    double mjdRise() const { return mjdRise_; }
    double mjdTransit() const { return mjdTransit_; }
    double mjdSet() const { return mjdSet_; }
    void setMjdRise(double mjd);
    void setMjdTransit(double mjd);
    void setMjdSet(double mjd);

    double riseTimeInterval() const { return riseTimeInterval_; }
    double transitTimeInterval() const { return transitTimeInterval_; }
    double setTimeInterval() const { return setTimeInterval_; }

    double riseAzimuth() const { return riseAzimuth_; }
    double setAzimuth() const { return setAzimuth_; }
    void setRiseAzimuth(double v) { riseAzimuth_ = v; }
    void setSetAzimuth(double v) { setAzimuth_ = v; }

    // A value kept for the caller.
    double date() const { return date_; }
    void setDate(double v) { date_ = v; }

private:
    double mjdRise_ = ephemeris::kNoEvent;
    double mjdTransit_ = ephemeris::kNoEvent;
    double mjdSet_ = ephemeris::kNoEvent;
    double riseTimeInterval_ = 0.0;
    double transitTimeInterval_ = 0.0;
    double setTimeInterval_ = 0.0;
    double riseAzimuth_ = 0.0;
    double setAzimuth_ = 0.0;
    double date_ = 0.0;
};

}  // namespace skyvela
