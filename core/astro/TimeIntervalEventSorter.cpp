#include "core/astro/TimeIntervalEventSorter.h"

#include <algorithm>

#include "core/astro/EphemerisUtils.h"

namespace skyvela {

namespace {

using Type = TimeIntervalEventWithType;

void addIfInstant(std::vector<Type>& array, double mjd, double interval, std::int32_t type) {
    if (EphemerisUtils::drawEventAtMjd(mjd)) TimeIntervalEventSorter::addEventToArray(array, interval, type);
}

}  // namespace

void TimeIntervalEventSorter::addEventToArray(std::vector<TimeIntervalEventWithType>& array, double eventInterval,
                                              std::int32_t eventType) {
    array.emplace_back(eventInterval, eventType);
}

void TimeIntervalEventSorter::sortEventIntervalsSunEvents(const std::vector<SunEvent>* sunEvents,
                                                          const std::vector<MoonEvent>* moonEvents) {
    std::vector<Type> events;
    if (sunEvents) {
        for (const SunEvent& s : *sunEvents) {
            addIfInstant(events, s.mjdRise(), s.riseTimeInterval(), Type::kSunRise);
            addIfInstant(events, s.mjdTransit(), s.transitTimeInterval(), Type::kSunTransit);
            addIfInstant(events, s.mjdSet(), s.setTimeInterval(), Type::kSunSet);
            const TwilightEvent& civil = s.civilTwilight();
            const TwilightEvent& nautical = s.nauticalTwilight();
            const TwilightEvent& astronomical = s.astronomicalTwilight();
            addIfInstant(events, civil.mjdStart(), civil.startTimeInterval(), Type::kCivilTwilightBegin);
            addIfInstant(events, civil.mjdEnd(), civil.endTimeInterval(), Type::kCivilTwilightEnd);
            addIfInstant(events, nautical.mjdStart(), nautical.startTimeInterval(), Type::kNauticalTwilightBegin);
            addIfInstant(events, nautical.mjdEnd(), nautical.endTimeInterval(), Type::kNauticalTwilightEnd);
            addIfInstant(events, astronomical.mjdStart(), astronomical.startTimeInterval(),
                         Type::kAstronomicalTwilightBegin);
            addIfInstant(events, astronomical.mjdEnd(), astronomical.endTimeInterval(), Type::kAstronomicalTwilightEnd);
            if (const auto& second = s.astronomicalTwilight2(); second && second->mjdEnd() != astronomical.mjdEnd()) {
                addIfInstant(events, second->mjdEnd(), second->endTimeInterval(), Type::kAstronomicalTwilightEnd);
            }
            addIfInstant(events, s.blueHour().mjdStart(), s.blueHour().startTimeInterval(), Type::kBlueHourBegin);
            addIfInstant(events, s.blueHour().mjdEnd(), s.blueHour().endTimeInterval(), Type::kBlueHourEnd);
            addIfInstant(events, s.goldenHour().mjdStart(), s.goldenHour().startTimeInterval(), Type::kGoldenHourBegin);
            addIfInstant(events, s.goldenHour().mjdEnd(), s.goldenHour().endTimeInterval(), Type::kGoldenHourEnd);
        }
    }
    if (moonEvents) {
        for (const MoonEvent& m : *moonEvents) {
            addIfInstant(events, m.mjdRise(), m.riseTimeInterval(), Type::kMoonRise);
            addIfInstant(events, m.mjdTransit(), m.transitTimeInterval(), Type::kMoonTransit);
            addIfInstant(events, m.mjdSet(), m.setTimeInterval(), Type::kMoonSet);
        }
    }
    // Events less than a second apart compare equal and keep the order in which they were added.
    std::stable_sort(events.begin(), events.end(), [](const Type& a, const Type& b) { return a.compare(b) < 0; });
    sortedEvents_ = std::move(events);
}

std::size_t TimeIntervalEventSorter::indexOfNearestTimeInterval(double x, bool before, int mode) const {
    const std::vector<Type>& e = sortedEvents_;
    const std::size_t n = e.size();
    if (n == 0) return 0;
    if (before) {
        std::size_t i = 1;
        while (i < n && !(e[i].isVisibleForMapType(mode) && e[i].interval() >= x)) ++i;
        if (i >= n) return 0;
        for (std::size_t j = i - 1; j > 0; --j) {
            if (e[j].isVisibleForMapType(mode)) return j;
        }
        return 0;
    }
    if (n < 2) return 0;
    std::size_t j = n - 1;  // one past the candidates: the last index itself is never the start
    bool found = false;
    while (j > 0) {
        --j;
        if (e[j].isVisibleForMapType(mode) && e[j].interval() <= x) {
            found = true;
            break;
        }
    }
    if (!found) return 0;
    for (std::size_t k = j + 1; k < n - 1; ++k) {
        if (e[k].isVisibleForMapType(mode)) return k;
    }
    return n - 1;
}

std::vector<TimeIntervalEventWithType> TimeIntervalEventSorter::searchEventAtInterval(double x, bool before,
                                                                                      int mode) const {
    std::vector<Type> result;
    if (sortedEvents_.empty()) return result;
    const std::size_t index = indexOfNearestTimeInterval(x, before, mode);
    const Type& first = sortedEvents_[index];
    result.push_back(first);
    if (before) {
        for (std::size_t k = index; k > 0 && sortedEvents_[k - 1].interval() == first.interval(); --k) {
            result.push_back(sortedEvents_[k - 1]);
        }
    } else {
        for (std::size_t k = index + 1; k < sortedEvents_.size() && sortedEvents_[k].interval() == first.interval(); ++k) {
            result.push_back(sortedEvents_[k]);
        }
    }
    return result;
}

}  // namespace skyvela
