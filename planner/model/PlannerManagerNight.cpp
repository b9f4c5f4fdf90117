// The Milky Way night window: the morning threshold of the current day and the galactic centre's
// rise, set and visible window in the night that belongs to the current instant.
#include "core/astro/DateEphemeris.h"
#include "core/astro/EkDateTime.h"
#include "core/astro/EphemerisUtils.h"
#include "core/astro/SearchEvent.h"
#include "planner/model/PlannerManager.h"

namespace skyvela {

using ephemeris::IsEventInstant;

void PlannerManager::updateMilkyWayThreshold() {
    const platform::Date dayStart = DateEphemeris::dateWithStartDateTime(currentDate_);
    mwDateThreshold_ = dayStart;
    if (sunEvents_.size() != 3) return;
    const SunEvent& today = sunEvents_[1];
    for (double c : {today.mjdRise(), today.civilTwilight().mjdStart(), today.nauticalTwilight().mjdStart(),
                     today.astronomicalTwilight().mjdStart()}) {
        if (c == ephemeris::kAlwaysAbove) return;
        if (IsEventInstant(c)) {
            mwDateThreshold_ = platform::Date(secondsForMjd(c));
            return;
        }
    }
}

bool PlannerManager::shouldUpdateNightDataWithOldDate(std::optional<platform::Date> oldDate, platform::Date newDate) const {
    if (!oldDate) return true;
    if (*oldDate <= mwDateThreshold_ && newDate > mwDateThreshold_) return true;
    if (*oldDate >= mwDateThreshold_ && newDate < mwDateThreshold_) return true;
    return false;
}

void PlannerManager::recalculateMilkyWayDataIfNeededWithOldDate(std::optional<platform::Date> oldDate,
                                                                platform::Date newDate) {
    if (shouldUpdateNightDataWithOldDate(oldDate, newDate)) recalculateNightData();
}

void PlannerManager::recalculateNightData() {
    if (sunEvents_.size() != 3) return;
    const SunEvent& today = sunEvents_[1];
    const double c = today.astronomicalTwilight().mjdStart();
    const double e0 = today.astronomicalTwilight().mjdEnd();
    double g = -4;
    if (today.astronomicalTwilight2() && today.astronomicalTwilight2()->mjdEnd() != e0)
        g = today.astronomicalTwilight2()->mjdEnd();
    const double deltaT = DateEphemeris::ekDateTimeForDate(currentDate_).DeltaT();
    MilkyWayEvent event;
    if (e0 == ephemeris::kAlwaysBelow || c == ephemeris::kAlwaysAbove) {
        event.setMjdRise(-4);
        event.setMjdSet(-4);
        event.setRiseAzimuth(-1);
        event.setSetAzimuth(-1);
        event.setMjdVisibilityFrom(-4);
        event.setMjdVisibilityTo(-4);
        event.setVisibilityFromAzimuth(-1);
        event.setVisibilityToAzimuth(-1);
        event.setVisibilityFromElevation(0);
        event.setVisibilityToElevation(0);
    } else {
        double start = 0, end = 0;
        if (currentDate_ < mwDateThreshold_) {
            if (e0 == ephemeris::kNoEvent || c == ephemeris::kNoEvent || !(e0 < c)) {
                const SunEvent& yesterday = sunEvents_[0];
                const auto& tw2 = yesterday.astronomicalTwilight2();
                start = tw2 && tw2->mjdEnd() != -4 ? tw2->mjdEnd() : yesterday.astronomicalTwilight().mjdEnd();
            } else {
                start = e0;
            }
            end = c;
        } else {
            double e = e0;
            if (g != -4 && g > e) e = g;
            const SunEvent& tomorrow = sunEvents_[2];
            end = tomorrow.astronomicalTwilight().mjdStart();
            start = e;
            const double tomorrowDusk = tomorrow.astronomicalTwilight().mjdEnd();
            if (IsEventInstant(tomorrowDusk) && IsEventInstant(end) && tomorrowDusk < end) start = tomorrowDusk;
        }
        double rise = -4, set = -4, from = -4, to = -4;
        milkyWay_->FindRiseSet(start, deltaT, end, start, &rise, &set, &from, &to);
        const auto direction = [&](double mjd, double* az, double* el) {
            *az = -1;
            *el = 0;
            if (!EphemerisUtils::drawEventAtMjd(mjd)) return;
            milkyWay_->CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT, true);
            *az = milkyWay_->horizontal_.azimuth_;
            *el = milkyWay_->horizontal_.elevation_;
        };
        double riseAz, riseEl, setAz, setEl, fromAz, fromEl, toAz, toEl;
        direction(rise, &riseAz, &riseEl);
        direction(set, &setAz, &setEl);
        if (from == rise) {
            fromAz = riseAz;
            fromEl = EphemerisUtils::drawEventAtMjd(from) ? riseEl : 0;
        } else if (from == set) {
            fromAz = setAz;
            fromEl = EphemerisUtils::drawEventAtMjd(from) ? setEl : 0;
        } else {
            direction(from, &fromAz, &fromEl);
        }
        if (to == set) {
            toAz = setAz;
            toEl = EphemerisUtils::drawEventAtMjd(to) ? setEl : 0;
        } else if (to == rise) {
            toAz = riseAz;
            toEl = EphemerisUtils::drawEventAtMjd(to) ? riseEl : 0;
        } else {
            direction(to, &toAz, &toEl);
        }
        event.setMjdRise(rise);
        event.setMjdSet(set);
        event.setRiseAzimuth(riseAz);
        event.setSetAzimuth(setAz);
        event.setMjdVisibilityFrom(from);
        event.setMjdVisibilityTo(to);
        event.setVisibilityFromAzimuth(fromAz);
        event.setVisibilityFromElevation(fromEl);
        event.setVisibilityToAzimuth(toAz);
        event.setVisibilityToElevation(toEl);
    }
    mwEvent_ = event;
    updateMeteorShowerPositionsPerHour();
    report([](auto& d) { d.refreshMilkyWayVisibilityData(); });
}

}  // namespace skyvela
