#pragma once
// The system of units the user chose (metric or imperial, "global_units"), the unit lists of both
// systems (smallest first), the best unit for a value, and inch fractions. One shared instance,
// created once (thread-safe) and then used on the main thread.
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "core/geo/DistanceUnit.h"
#include "core/geo/InchesFraction.h"

namespace skyvela {

class DistanceUnitsManager {
public:
    static DistanceUnitsManager& sharedInstance();

    // 0 metric, 1 imperial (any non-zero value selects the imperial list).
    int currentUnits() const { return currentUnits_.load(); }
    // Stores a changed value under "global_units" and synchronises the store; an equal value does
    // nothing.
    void setCurrentUnits(int units);
    bool isImperial() const { return currentUnits() != 0; }

    const std::vector<DistanceUnit>& metricUnits() const { return metricUnits_; }
    const std::vector<DistanceUnit>& imperialUnits() const { return imperialUnits_; }
    // The current list.
    const std::vector<DistanceUnit>& units() const { return isImperial() ? imperialUnits_ : metricUnits_; }

    // Index in the current list of the first unit with that name; -1 when none.
    int indexOfUnit(const std::string& name) const;
    // That unit; none for an unknown name.
    std::optional<DistanceUnit> unitWithName(const std::string& name) const;

    // The largest unit of the range in which x (in the base unit) is at least 1, or the range's
    // smallest when x is below 1 in all of them. Limits are unit names (none: first / last unit);
    // none when a limit is unknown or the limits are reversed.
    std::optional<DistanceUnit> bestDistanceUnitForValue(float x) const;
    std::optional<DistanceUnit> bestDistanceUnitForValue(float x, const std::optional<std::string>& minUnit,
                                                         const std::optional<std::string>& maxUnit) const;

    // The localized name of a system of units.
    std::string distanceUnitToString(int units) const;

    // The nearest 1/32 of an inch as text ("1/2", "3/32"), halves going up; "0" below 0, "1" near 1.
    std::string fractionInchesForValue(float x) const;
    const std::vector<InchesFraction>& inchesFractions() const;

private:
    DistanceUnitsManager();
    std::atomic<int> currentUnits_{0};
    std::vector<DistanceUnit> metricUnits_;
    std::vector<DistanceUnit> imperialUnits_;
};

}  // namespace skyvela
