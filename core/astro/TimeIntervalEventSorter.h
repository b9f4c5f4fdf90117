#pragma once
// The time-ordered list of the typed sun and moon events of three days (yesterday, today,
// tomorrow) that the planner's time wheel marks, and the search for the event to jump to.
#include <cstddef>
#include <vector>

#include "core/astro/MoonEvent.h"
#include "core/astro/SunEvent.h"
#include "core/astro/TimeIntervalEventWithType.h"

namespace skyvela {

class TimeIntervalEventSorter {
public:
    const std::vector<TimeIntervalEventWithType>& sortedEvents() const { return sortedEvents_; }
    void setSortedEvents(std::vector<TimeIntervalEventWithType> v) { sortedEvents_ = std::move(v); }

    static void addEventToArray(std::vector<TimeIntervalEventWithType>& array, double eventInterval,
                                std::int32_t eventType);
    // Rebuilds sortedEvents from the days' events (either list may be absent): every event whose
    // MJD is an instant, typed, in ascending order of interval.
    void sortEventIntervalsSunEvents(const std::vector<SunEvent>* sunEvents,
                                     const std::vector<MoonEvent>* moonEvents);
    // Index of the visible event before (at or before the first visible event at or after the
    // interval) or after the interval; 0 when there is none.
    std::size_t indexOfNearestTimeInterval(double interval, bool before, int mode) const;
    // The event at that index and its neighbours in the search direction with the same interval.
    std::vector<TimeIntervalEventWithType> searchEventAtInterval(double interval, bool before, int mode) const;

private:
    std::vector<TimeIntervalEventWithType> sortedEvents_;
};

}  // namespace skyvela
