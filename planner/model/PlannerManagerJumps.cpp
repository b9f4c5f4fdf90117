// Time jumps: principal moon phases, dark new-moon evenings and the contacts of an eclipse.
#include <cmath>

#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/astro/SearchEvent.h"
#include "planner/model/PlannerManager.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateComponents.h"
#include "shell/Eclipse.h"

namespace skyvela {

namespace {
// Month lists scanned before a phase search gives up (only dates outside the theories' years
// have no phases at all).
constexpr int kMaxMonthsScanned = 24;

std::int64_t truncatedSeconds(double seconds) {
    if (!std::isfinite(seconds)) return 0;
    return static_cast<std::int64_t>(std::trunc(seconds));
}
}  // namespace

void PlannerManager::jumpTo(double mjd) {
    const auto seconds = truncatedSeconds(secondsForMjd(mjd));
    report([&](auto& d) { d.didJumpToTimeInterval(seconds); });
}

std::optional<ephemeris::EkMoonPhaseWithDate> PlannerManager::getPhaseNextOrPrevious(bool next, int phase) {
    for (int month = 0; month < kMaxMonthsScanned; ++month) {
        const int today = DateEphemeris::dayValue(currentDate_);
        const auto qualifies = [&](const ephemeris::EkMoonPhaseWithDate& p) {
            const platform::Date date(secondsForMjd(p.date_time_.ModifiedJulianDay()));
            const bool side = next ? date > currentDate_ : date < currentDate_;
            if (phase == -1) return side;
            return side && static_cast<int>(p.moon_phase_type_) == phase && DateEphemeris::dayValue(date) != today;
        };
        if (next) {
            for (const auto& p : moonMonthPhases_)
                if (qualifies(p)) return p;
        } else {
            for (auto it = moonMonthPhases_.rbegin(); it != moonMonthPhases_.rend(); ++it)
                if (qualifies(*it)) return *it;
        }
        // Move to the next month's first second or the previous month's last one (GMT).
        const auto gmt = CachedCalendar::gmtCachedCalendar();
        platform::DateComponents c;
        c.year = gmt.component(platform::CalendarUnit::Year, currentDate_);
        c.month = gmt.component(platform::CalendarUnit::Month, currentDate_) + (next ? 1 : 0);
        c.day = 1;
        c.hour = 0;
        c.minute = 0;
        c.second = 0;
        const auto boundary = gmt.dateFromComponents(c);
        if (!boundary) return std::nullopt;
        currentDate_ = next ? *boundary : boundary->dateByAddingTimeInterval(-1.0);
        recalculateMonthPhases();
    }
    return std::nullopt;
}

void PlannerManager::jumpToNextMoonPhase() {
    const auto p = getPhaseNextOrPrevious(true, -1);
    resetEventArrays();
    if (p) jumpTo(p->date_time_.ModifiedJulianDay());
}

void PlannerManager::jumpToPreviousMoonPhase() {
    const auto p = getPhaseNextOrPrevious(false, -1);
    resetEventArrays();
    if (p) jumpTo(p->date_time_.ModifiedJulianDay());
}

void PlannerManager::jumpToNextPreviousNewMoonAtTheEndOfAstronomicalTwilight(bool next) {
    const platform::Date original = currentDate_;
    for (int tries = 0; tries < kMaxNewMoonTries; ++tries) {
        const auto p = getPhaseNextOrPrevious(next, 0);
        resetEventArrays();
        if (!p) break;
        setCurrentDate(platform::Date(secondsForMjd(p->date_time_.ModifiedJulianDay())));
        const SunEvent* today = getCurrentSunEvent();
        const double dusk = today ? today->astronomicalTwilight().mjdEnd() : -4;
        if (ephemeris::IsEventInstant(dusk)) {
            setCurrentDate(platform::Date(secondsForMjd(dusk)));
            const auto seconds = truncatedSeconds(currentDate_.timeIntervalSinceReferenceDate());
            report([&](auto& d) { d.didJumpToTimeInterval(seconds); });
            return;
        }
    }
    // No new moon with an astronomical dusk within the limit: back to where the search began.
    resetEventArrays();
    // The step back must not be taken for "unchanged" when the search never moved the date.
    if (currentDate_ == original) currentDate_ = original.dateByAddingTimeInterval(1.0);
    setCurrentDate(original);
}

void PlannerManager::jumpToNextEclipseEvent() {
    if (!currentEclipse_) return;
    std::vector<double> contacts;
    if (currentEclipse_->isSolarEclipse()) {
        if (!sunEclipseInfo_) return;
        contacts = {sunEclipseInfo_->c1, sunEclipseInfo_->maximum, sunEclipseInfo_->c4};
    } else {
        if (!moonEclipseInfo_) return;
        const auto& m = *moonEclipseInfo_;
        contacts = {m.p1, m.u1, m.u2, m.maximum, m.u3, m.u4, m.p4};
    }
    const double a = currentMjdEclipseEvent_ == -2 ? DateEphemeris::modifiedJulianDay(currentDate_) : currentMjdEclipseEvent_;
    double target = contacts.front();
    for (double c : contacts) {
        if (c > a) {
            target = c;
            break;
        }
    }
    jumpTo(target);
    currentMjdEclipseEvent_ = target;
}

}  // namespace skyvela
