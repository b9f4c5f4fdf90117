#pragma once
// A day's crossings of the sun through the altitudes that bound the light periods: civil,
// nautical and astronomical twilight (-6, -12, -18 degrees), the blue-hour boundary (-4) and
// the golden-hour boundary (+6), with a second astronomical dusk on days whose dusk drifts
// across local midnight. Every field is an MJD or one of the sentinels -2, -3, -4.
//
// The morning blue hour runs from mjdCivilTwStart to mjdBlueHourEnd, the evening one from
// mjdBlueHourStart to mjdCivilTwEnd; the morning golden hour from mjdBlueHourEnd to
// mjdGoldenHourEnd, the evening one from mjdGoldenHourStart to mjdBlueHourStart.
#include "core/astro/SearchEvent.h"

namespace skyvela {

class Twilights {
public:
    double mjdCivilTwStart() const { return mjdCivilTwStart_; }          // -6, rising
    double mjdCivilTwEnd() const { return mjdCivilTwEnd_; }              // -6, setting
    double mjdNautTwStart() const { return mjdNautTwStart_; }            // -12, rising
    double mjdNautTwEnd() const { return mjdNautTwEnd_; }                // -12, setting
    double mjdAstronomicalTwStart() const { return mjdAstronomicalTwStart_; }  // -18, rising
    double mjdAstronomicalTwEnd() const { return mjdAstronomicalTwEnd_; }      // -18, setting
    double mjdAstronomicalTwEnd2() const { return mjdAstronomicalTwEnd2_; }    // second dusk, -4 if none
    double mjdBlueHourStart() const { return mjdBlueHourStart_; }        // -4, setting
    double mjdBlueHourEnd() const { return mjdBlueHourEnd_; }            // -4, rising
    double mjdGoldenHourStart() const { return mjdGoldenHourStart_; }    // +6, setting
    double mjdGoldenHourEnd() const { return mjdGoldenHourEnd_; }        // +6, rising

    void setMjdCivilTwStart(double v) { mjdCivilTwStart_ = v; }
    void setMjdCivilTwEnd(double v) { mjdCivilTwEnd_ = v; }
    void setMjdNautTwStart(double v) { mjdNautTwStart_ = v; }
    void setMjdNautTwEnd(double v) { mjdNautTwEnd_ = v; }
    void setMjdAstronomicalTwStart(double v) { mjdAstronomicalTwStart_ = v; }
    void setMjdAstronomicalTwEnd(double v) { mjdAstronomicalTwEnd_ = v; }
    void setMjdAstronomicalTwEnd2(double v) { mjdAstronomicalTwEnd2_ = v; }
    void setMjdBlueHourStart(double v) { mjdBlueHourStart_ = v; }
    void setMjdBlueHourEnd(double v) { mjdBlueHourEnd_ = v; }
    void setMjdGoldenHourStart(double v) { mjdGoldenHourStart_ = v; }
    void setMjdGoldenHourEnd(double v) { mjdGoldenHourEnd_ = v; }

private:
    double mjdCivilTwStart_ = ephemeris::kNoEvent;
    double mjdCivilTwEnd_ = ephemeris::kNoEvent;
    double mjdNautTwStart_ = ephemeris::kNoEvent;
    double mjdNautTwEnd_ = ephemeris::kNoEvent;
    double mjdAstronomicalTwStart_ = ephemeris::kNoEvent;
    double mjdAstronomicalTwEnd_ = ephemeris::kNoEvent;
    double mjdAstronomicalTwEnd2_ = ephemeris::kAlwaysBelow;
    double mjdBlueHourStart_ = ephemeris::kNoEvent;
    double mjdBlueHourEnd_ = ephemeris::kNoEvent;
    double mjdGoldenHourStart_ = ephemeris::kNoEvent;
    double mjdGoldenHourEnd_ = ephemeris::kNoEvent;
};

}  // namespace skyvela
