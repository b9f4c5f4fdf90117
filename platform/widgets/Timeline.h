#pragma once
// A widget's timeline: the entries to show and when to ask for the next timeline. Every widget
// of this platform version asks for one entry at a time.
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

namespace platform {

struct TimelineReloadPolicy {
    enum class Kind { atEnd, after };
    Kind kind = Kind::atEnd;
    Date date;  // for `after`

    static TimelineReloadPolicy atEnd() { return {}; }
    static TimelineReloadPolicy after(Date date) { return {Kind::after, date}; }
    bool operator==(const TimelineReloadPolicy&) const = default;
};

template <class Entry>
struct Timeline {
    std::vector<Entry> entries;
    TimelineReloadPolicy policy;
};

// When a timeline shown at `shownAt` is built again without being asked: at its date for
// `after`; for `atEnd` (the last entry has been shown) the next local midnight in `zone`, since
// an entry is never asked for again in a loop; a reload request comes before either.
Date timelineReloadDate(const TimelineReloadPolicy& policy, Date shownAt, const TimeZone& zone);

}  // namespace platform
