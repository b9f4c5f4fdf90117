#pragma once
// A pair of crossings of one light period on a day (morning in mjdStart, evening in mjdEnd for
// the twilights; see SunEvent for the blue and golden hours), each with its time interval
// (seconds since the reference date, whole minutes). The interval always belongs to the MJD:
// the setters update both.
#include "core/astro/SearchEvent.h"

namespace skyvela {

class TwilightEvent {
public:
    TwilightEvent() : TwilightEvent(ephemeris::kNoEvent, ephemeris::kNoEvent) {}
    TwilightEvent(double mjdStart, double mjdEnd);

    double mjdStart() const { return mjdStart_; }
    double mjdEnd() const { return mjdEnd_; }
    double startTimeInterval() const { return startTimeInterval_; }
    double endTimeInterval() const { return endTimeInterval_; }

    void setMjdStart(double mjd);
    void setMjdEnd(double mjd);

private:
    double mjdStart_;
    double mjdEnd_;
    double startTimeInterval_;
    double endTimeInterval_;
};

}  // namespace skyvela
