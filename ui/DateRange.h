#pragma once
// One preset of the date range picker: a count of days, weeks, months or years (or the custom
// span set by hand), with its text and the last day of such a span from a start day.
#include <string>

#include "platform/foundation/Date.h"

namespace skyvela {

class DateRange {
public:
    enum Type : int { kCustom = 0, kDay = 1, kWeek = 2, kMonth = 3, kYear = 4 };

    DateRange(int count, int type) : count_(count), type_(type) {}
    int count() const { return count_; }
    int type() const { return type_; }

    // "1 week", "3 months"; the custom text for the custom preset.
    std::string stringValue() const;
    // The unit word, singular exactly when the count is 1.
    std::string stringForDateRange() const;
    // 00:00 of the last day of a span of `count` units that includes the start day (the cached
    // calendar carries days and months that run over).
    platform::Date addToDate(platform::Date date) const;

private:
    int count_;
    int type_;
};

}  // namespace skyvela
